# cmake -DVELM=<program> -DPRINTOUT=<scenario>:<profile> -DSAMPLE=<estimate> -DOUT=<folder>
#       -P CheckSamplePrintout.cmake
# The program prints the sample estimate through the default scenarios into
# a PDF; page 1 shows the report table's column captions and the sample's
# categories and works with their Latvian letters.
string(REPLACE ":" "_" name "${PRINTOUT}")
file(MAKE_DIRECTORY ${OUT})
set(pdf ${OUT}/${name}.pdf)
file(REMOVE ${pdf})
execute_process(COMMAND ${VELM} --print ${PRINTOUT} --pdf ${pdf} ${SAMPLE}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Velm --print ${PRINTOUT} ended with ${status}: ${err}")
endif()
execute_process(COMMAND pdftotext -enc UTF-8 -f 1 -l 1 ${pdf} - OUTPUT_VARIABLE page RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "pdftotext cannot read ${pdf}")
endif()
# Captions and names wrap in narrow columns: compare with blanks collapsed.
string(REGEX REPLACE "[ \t\r\n]+" " " page "${page}")
if(PRINTOUT MATCHES "^ReportLBN")
    set(captions "Nr.p.k" "Kods" "Darba nosaukums" "Mērv." "Daudz." "Vienības izmaksas" "Kopā uz visu apjomu"
                 "laika" "darba" "mate-" "summa")
else()
    set(captions "N.p.k." "Kods" "Nosaukums" "Mērv." "Daudz." "Resursa" "Par 1 vienību" "Par apjomu" "Alga" "Mat.")
endif()
set(names "Demontāžas darbi" "Jumta seguma ieklāšana" "Latojuma izbūve" "Būvlaukuma sakārtošana" "Starpsumma")
foreach(text IN LISTS captions)
    string(FIND "${page}" "${text}" at)
    if(at LESS 0)
        message(FATAL_ERROR "Page 1 of ${PRINTOUT} lacks \"${text}\":\n${page}")
    endif()
endforeach()
# The name column wraps names, and pdftotext may give the lines of a cell
# apart: each word of a name is looked for on its own.
foreach(name IN LISTS names)
    string(REPLACE " " ";" words "${name}")
    foreach(word IN LISTS words)
        string(FIND "${page}" "${word}" at)
        if(at LESS 0)
            message(FATAL_ERROR "Page 1 of ${PRINTOUT} lacks \"${word}\" of \"${name}\":\n${page}")
        endif()
    endforeach()
endforeach()
