# Reads every #include "folder/..." of the program's folders, prints the
# include table by folder and fails on an edge the layering does not allow.
#   cmake -DSOURCE_DIR=<repo> -P tools/include_layers.cmake
# Rows: the including folder; columns: the included folder; cells: how many
# include lines. Includes within a folder are not edges.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(folders app common settings document view annotations binders print update shell)

# The layers, lowest first: a folder includes the folders before it. Nothing
# includes app/; common/ includes only the engine's declarations.
set(order common settings shell document view annotations binders print update app)
# The edges up the layers that remain: the settings file reads into and
# writes from the application state; document/ and view/ call each other,
# and so do view/ and annotations/.
set(upward settings>document document>view view>annotations)

set(bad "")
foreach(from IN LISTS folders)
  foreach(to IN LISTS folders)
    set(count_${from}_${to} 0)
  endforeach()
  file(GLOB sources LIST_DIRECTORIES false
    "${SOURCE_DIR}/${from}/*.h" "${SOURCE_DIR}/${from}/*.cpp" "${SOURCE_DIR}/${from}/*.rc")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_]+/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z_]+)/.*$" "\\1" to "${line}")
      if(to STREQUAL from)
        continue()
      endif()
      if(NOT to IN_LIST folders)
        continue()
      endif()
      math(EXPR count_${from}_${to} "${count_${from}_${to}} + 1")
      list(FIND order ${from} from_layer)
      list(FIND order ${to} to_layer)
      if(NOT to_layer LESS from_layer AND NOT "${from}>${to}" IN_LIST upward)
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+" "" included "${line}")
        list(APPEND bad "${name} includes ${included}")
      endif()
    endforeach()
  endforeach()
endforeach()

# The table, one row a folder, each column as wide as its name.
set(header "            ")
foreach(to IN LISTS folders)
  string(APPEND header " ${to}")
endforeach()
message("${header}")
foreach(from IN LISTS folders)
  set(row "${from}")
  string(LENGTH "${row}" width)
  while(width LESS 12)
    string(APPEND row " ")
    math(EXPR width "${width} + 1")
  endwhile()
  foreach(to IN LISTS folders)
    set(cell "${count_${from}_${to}}")
    if(to STREQUAL from)
      set(cell "-")
    elseif(cell EQUAL 0)
      set(cell ".")
    endif()
    string(LENGTH "${to}" width)
    string(LENGTH "${cell}" used)
    set(pad "")
    while(used LESS width)
      string(APPEND pad " ")
      math(EXPR used "${used} + 1")
    endwhile()
    string(APPEND row " ${pad}${cell}")
  endforeach()
  message("${row}")
endforeach()

if(bad)
  list(LENGTH bad n)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "${n} include line(s) cross the layering:\n  ${text}")
endif()
