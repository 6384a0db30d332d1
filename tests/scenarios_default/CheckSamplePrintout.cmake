# cmake -DVELM=<program> -DPRINTOUT=<scenario>:<profile> -DSAMPLE=<estimate> -DOUT=<folder>
#       [-DKIND=<print kind>] [-DPAGE1=<text>|<text>...] [-DLATER=<text>|<text>...] [-DCLOSING=1]
#       -P CheckSamplePrintout.cmake
# The program prints the sample estimate through the default scenarios into
# a PDF. Without PAGE1, page 1 shows the report table's column captions and
# the sample's categories and works with their Latvian letters; with it,
# page 1 shows those texts and the page number line "Lappuse 1 no N", and
# the pages after it the texts of LATER. A PNG of page 1 is left for the eye.
string(REPLACE ":" "_" name "${PRINTOUT}")
file(MAKE_DIRECTORY ${OUT})
set(pdf ${OUT}/${name}.pdf)
file(REMOVE ${pdf})
set(kind_args)
if(DEFINED KIND)
    set(kind_args --kind ${KIND})
endif()
execute_process(COMMAND ${VELM} --print ${PRINTOUT} ${kind_args} --pdf ${pdf} ${SAMPLE}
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
execute_process(COMMAND pdftoppm -png -r 60 -f 1 -l 1 -singlefile ${pdf} ${OUT}/${name})

# Each word of each text on the page, as a wrapping cell may split a text;
# a text that starts with "=" is looked for whole.
function(expect_texts page where texts)
    string(REPLACE "|" ";" texts "${texts}")
    foreach(text IN LISTS texts)
        if(text MATCHES "^=(.*)")
            string(FIND "${page}" "${CMAKE_MATCH_1}" at)
            if(at LESS 0)
                message(FATAL_ERROR "${where} of ${PRINTOUT} lacks \"${CMAKE_MATCH_1}\":\n${page}")
            endif()
            continue()
        endif()
        string(REPLACE " " ";" words "${text}")
        foreach(word IN LISTS words)
            string(FIND "${page}" "${word}" at)
            if(at LESS 0)
                message(FATAL_ERROR "${where} of ${PRINTOUT} lacks \"${word}\" of \"${text}\":\n${page}")
            endif()
        endforeach()
    endforeach()
endfunction()

if(DEFINED PAGE1)
    expect_texts("${page}" "Page 1" "${PAGE1}")
    if(NOT page MATCHES "Lappuse 1 no ([0-9]+)")
        message(FATAL_ERROR "Page 1 of ${PRINTOUT} has no page number line:\n${page}")
    endif()
    set(pages ${CMAKE_MATCH_1})
    # A title page's closing sentence names the page count of the printout.
    if(CLOSING)
        if(NOT page MATCHES "uz ([0-9]+) lappusēm" OR NOT CMAKE_MATCH_1 EQUAL pages)
            message(FATAL_ERROR "The closing sentence of ${PRINTOUT} does not name ${pages} pages:\n${page}")
        endif()
    endif()
    if(DEFINED LATER)
        execute_process(COMMAND pdftotext -enc UTF-8 -f 2 -l ${pages} ${pdf} - OUTPUT_VARIABLE later)
        string(REGEX REPLACE "[ \t\r\n]+" " " later "${later}")
        expect_texts("${later}" "The pages after page 1" "${LATER}")
    endif()
    return()
endif()
if(PRINTOUT MATCHES "^ReportLBN")
    set(captions "Nr.p.k" "Kods" "Darba nosaukums" "Mērv." "Daudz." "Vienības izmaksas" "Kopā uz visu apjomu"
                 "laika" "darba" "mate-" "summa")
else()
    set(captions "N.p.k." "Kods" "Nosaukums" "Mērv." "Daudz." "Resursa" "Par 1 vienību" "Par apjomu" "Alga" "Mat.")
endif()
set(names "Demontāžas darbi" "Jumta seguma ieklāšana" "Latojuma izbūve")
# The detailed printout's resource rows push the last category off page 1,
# and so do the local estimate's money captions with their currency.
if(NOT PRINTOUT MATCHES ":1$" AND NOT PRINTOUT MATCHES "^ReportLBN:")
    list(APPEND names "Būvlaukuma sakārtošana" "Starpsumma")
endif()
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
