# Included by the packaging steps, which run at package time (cpack's project
# config file, packaging/windows/package.cmake): sets the environment variable
# SOURCE_DATE_EPOCH, the time that every file of a package carries, to the time of
# the source tree's last commit, unless the caller has set it already; then
# TARVIK_SOURCE_DATE_EPOCH holds it. Needs TARVIK_SOURCE_DIR, the source tree. A tree
# outside git takes the release date, TARVIK_RELEASE_DATE (YYYY-MM-DD), at noon UTC.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${TARVIK_SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
        execute_process(COMMAND date -u -d "${TARVIK_RELEASE_DATE} 12:00" +%s
            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
set(TARVIK_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(NOT TARVIK_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${TARVIK_SOURCE_DATE_EPOCH}', not a number of seconds")
endif()

# Gives every file and folder under the folder root the same modes, whatever the
# umask of the build was (folders and programs 0755, other files 0644), and the time
# TARVIK_SOURCE_DATE_EPOCH where it is later (symbolic links themselves included).
function(tarvik_normalize_tree root)
    execute_process(COMMAND chmod -R u=rwX,go=rX "${root}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND find "${root}" -newermt "@${TARVIK_SOURCE_DATE_EPOCH}"
            -exec touch --no-dereference --date=@${TARVIK_SOURCE_DATE_EPOCH} {} +
        COMMAND_ERROR_IS_FATAL ANY)
endfunction()
