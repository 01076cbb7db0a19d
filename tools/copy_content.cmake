# Copies the content folder into the package, all but the XML sources (the packer's part) and
# the scripts that made the art and sounds (they stay in the source tree).
if(NOT IS_DIRECTORY "${SRC}")
  return()
endif()
file(MAKE_DIRECTORY "${DST}")
file(GLOB _entries LIST_DIRECTORIES true "${SRC}/*")
foreach(_e ${_entries})
  get_filename_component(_name "${_e}" NAME)
  if(IS_DIRECTORY "${_e}" AND NOT _name STREQUAL "Xml")
    file(COPY "${_e}" DESTINATION "${DST}"
         PATTERN "*.py" EXCLUDE PATTERN "*.sh" EXCLUDE PATTERN "__pycache__" EXCLUDE)
  endif()
endforeach()
