file(REMOVE_RECURSE
  "CMakeFiles/kestor_engine.dir/engine_run.cpp.o"
  "CMakeFiles/kestor_engine.dir/engine_run.cpp.o.d"
  "CMakeFiles/kestor_engine.dir/run_settings.cpp.o"
  "CMakeFiles/kestor_engine.dir/run_settings.cpp.o.d"
  "libkestor_engine.a"
  "libkestor_engine.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kestor_engine.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
