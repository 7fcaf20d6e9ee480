file(REMOVE_RECURSE
  "CMakeFiles/rel.dir/rel_base_file.cpp.o"
  "CMakeFiles/rel.dir/rel_base_file.cpp.o.d"
  "CMakeFiles/rel.dir/rel_base_light.cpp.o"
  "CMakeFiles/rel.dir/rel_base_light.cpp.o.d"
  "CMakeFiles/rel.dir/rel_distribution.cpp.o"
  "CMakeFiles/rel.dir/rel_distribution.cpp.o.d"
  "CMakeFiles/rel.dir/rel_element_xml.cpp.o"
  "CMakeFiles/rel.dir/rel_element_xml.cpp.o.d"
  "CMakeFiles/rel.dir/rel_exception.cpp.o"
  "CMakeFiles/rel.dir/rel_exception.cpp.o.d"
  "CMakeFiles/rel.dir/rel_maintenance.cpp.o"
  "CMakeFiles/rel.dir/rel_maintenance.cpp.o.d"
  "CMakeFiles/rel.dir/rel_model_file.cpp.o"
  "CMakeFiles/rel.dir/rel_model_file.cpp.o.d"
  "CMakeFiles/rel.dir/rel_modeling_light.cpp.o"
  "CMakeFiles/rel.dir/rel_modeling_light.cpp.o.d"
  "CMakeFiles/rel.dir/rel_operation.cpp.o"
  "CMakeFiles/rel.dir/rel_operation.cpp.o.d"
  "CMakeFiles/rel.dir/rel_print.cpp.o"
  "CMakeFiles/rel.dir/rel_print.cpp.o.d"
  "CMakeFiles/rel.dir/rel_report_callbacks.cpp.o"
  "CMakeFiles/rel.dir/rel_report_callbacks.cpp.o.d"
  "CMakeFiles/rel.dir/rel_types.cpp.o"
  "CMakeFiles/rel.dir/rel_types.cpp.o.d"
  "CMakeFiles/rel.dir/rel_xml_file.cpp.o"
  "CMakeFiles/rel.dir/rel_xml_file.cpp.o.d"
  "CMakeFiles/rel.dir/rel_xml_number.cpp.o"
  "CMakeFiles/rel.dir/rel_xml_number.cpp.o.d"
  "librel.a"
  "librel.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/rel.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
