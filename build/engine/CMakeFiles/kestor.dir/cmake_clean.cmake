file(REMOVE_RECURSE
  "CMakeFiles/kestor.dir/main.cpp.o"
  "CMakeFiles/kestor.dir/main.cpp.o.d"
  "kestor"
  "kestor.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kestor.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
