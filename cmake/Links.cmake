# Link targets, receiving addresses and pages are fixed values of the build. Each is a
# cache variable, so a packager sets them with -DNAME=value without touching code; they
# reach the program through one generated header, links.h (target vz_links).

function(vz_link name default doc)
  set(${name} "${default}" CACHE STRING "${doc}")
endfunction()

# Troubleshooting tab (help/).

# Donate and tutorials screens (screens/).
