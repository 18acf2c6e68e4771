# Run by cpack after each package generator, on the packages it has made.
#
# cpack writes the three members of a .deb (debian-binary, control.tar.gz,
# data.tar.gz) to files first and takes their modes from there, as the umask left
# them: each member's mode in the ar header is set to 0644 here, as dpkg-deb writes it.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
        execute_process(COMMAND perl -e [[
            open(my $deb, '+<', $ARGV[0]) or die "$ARGV[0]: $!\n";
            binmode $deb;
            my ($magic, $header);
            read($deb, $magic, 8) == 8 && $magic eq "!<arch>\n" or die "$ARGV[0] is no ar archive\n";
            # Each member: a 60-byte header (the mode at byte 40, 8 bytes; the size at
            # byte 48, 10 bytes), its data, and one byte of padding after odd sizes.
            for (my $at = 8; seek($deb, $at, 0) && read($deb, $header, 60) == 60;) {
                my $size = substr($header, 48, 10) + 0;
                seek($deb, $at + 40, 0);
                print $deb sprintf('%-8s', '100644');
                $at += 60 + $size + $size % 2;
            }
            close($deb) or die "$ARGV[0]: $!\n";]] "${package}"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()

# SHA256SUMS in the packages' folder holds a line for every package made there, in the
# form that `sha256sum -c` reads. Each generator replaces the lines of its own files
# and keeps the others' lines of files that are still there.
set(sums_file "${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS")
set(made)
set(lines)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name "${package}" NAME)
    file(SHA256 "${package}" hash)
    list(APPEND made "${name}")
    list(APPEND lines "${hash}  ${name}")
endforeach()
if(EXISTS "${sums_file}")
    file(STRINGS "${sums_file}" old_lines)
    foreach(line IN LISTS old_lines)
        string(REGEX REPLACE "^[0-9a-f]+  " "" name "${line}")
        if(NOT name IN_LIST made AND EXISTS "${CPACK_PACKAGE_DIRECTORY}/${name}")
            list(APPEND lines "${line}")
        endif()
    endforeach()
endif()
list(SORT lines)
list(JOIN lines "\n" text)
file(WRITE "${sums_file}" "${text}\n")
