
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/rel/rel_base_file.cpp" "rel/CMakeFiles/rel.dir/rel_base_file.cpp.o" "gcc" "rel/CMakeFiles/rel.dir/rel_base_file.cpp.o.d"
  "/work/main/rel/rel_base_light.cpp" "rel/CMakeFiles/rel.dir/rel_base_light.cpp.o" "gcc" "rel/CMakeFiles/rel.dir/rel_base_light.cpp.o.d"
  "/work/main/rel/rel_distribution.cpp" "rel/CMakeFiles/rel.dir/rel_distribution.cpp.o" "gcc" "rel/CMakeFiles/rel.dir/rel_distribution.cpp.o.d"
  "/work/main/rel/rel_element_xml.cpp" "rel/CMakeFiles/rel.dir/rel_element_xml.cpp.o" "gcc" "rel/CMakeFiles/rel.dir/rel_element_xml.cpp.o.d"
  "/work/main/rel/rel_exception.cpp" "rel/CMakeFiles/rel.dir/rel_exception.cpp.o" "gcc" "rel/CMakeFiles/rel.dir/rel_exception.cpp.o.d"
  "/work/main/rel/rel_maintenance.cpp" "rel/CMakeFiles/rel.dir/rel_maintenance.cpp.o" "gcc" "rel/CMakeFiles/rel.dir/rel_maintenance.cpp.o.d"
  "/work/main/rel/rel_model_file.cpp" "rel/CMakeFiles/rel.dir/rel_model_file.cpp.o" "gcc" "rel/CMakeFiles/rel.dir/rel_model_file.cpp.o.d"
  "/work/main/rel/rel_modeling_light.cpp" "rel/CMakeFiles/rel.dir/rel_modeling_light.cpp.o" "gcc" "rel/CMakeFiles/rel.dir/rel_modeling_light.cpp.o.d"
  "/work/main/rel/rel_operation.cpp" "rel/CMakeFiles/rel.dir/rel_operation.cpp.o" "gcc" "rel/CMakeFiles/rel.dir/rel_operation.cpp.o.d"
  "/work/main/rel/rel_print.cpp" "rel/CMakeFiles/rel.dir/rel_print.cpp.o" "gcc" "rel/CMakeFiles/rel.dir/rel_print.cpp.o.d"
  "/work/main/rel/rel_report_callbacks.cpp" "rel/CMakeFiles/rel.dir/rel_report_callbacks.cpp.o" "gcc" "rel/CMakeFiles/rel.dir/rel_report_callbacks.cpp.o.d"
  "/work/main/rel/rel_types.cpp" "rel/CMakeFiles/rel.dir/rel_types.cpp.o" "gcc" "rel/CMakeFiles/rel.dir/rel_types.cpp.o.d"
  "/work/main/rel/rel_xml_file.cpp" "rel/CMakeFiles/rel.dir/rel_xml_file.cpp.o" "gcc" "rel/CMakeFiles/rel.dir/rel_xml_file.cpp.o.d"
  "/work/main/rel/rel_xml_number.cpp" "rel/CMakeFiles/rel.dir/rel_xml_number.cpp.o" "gcc" "rel/CMakeFiles/rel.dir/rel_xml_number.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
