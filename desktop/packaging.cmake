# `make package`: a Debian package of the programs, the default circuit and the desktop files,
# with the dependencies dpkg-shlibdeps finds in the binaries. Build it from a Release tree
# (the `release` preset); the binaries are stripped on the way in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korlan)
set(CPACK_PACKAGE_VENDOR "The Korlan developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "engine strategy planner for a low-consumption competition car")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

set(KORLAN_PACKAGE_MAINTAINER "The Korlan developers <korlan@users.noreply.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # korlan_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KORLAN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts the windows draw with stand in for the classic faces; nothing links them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, fonts-dejavu-extra")
# The long text below the summary line; CPack puts the summary first and formats the lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Korlan plans when the engine of a low-consumption competition car runs over
one lap of a circuit: from the start line to a first cut-off, and again from
a second start to a second cut-off. Every move of its three sliders simulates
the lap again and redraws a chart of the road height, the gradient, the
car's speed and the engine phases, with the average speed, motor time, fuel
and distance per fuel. An exact optimiser finds the least-fuel strategy for a
minimum average speed, and a second window replays the lap over the circuit.

The package holds the windowed program korlan, the headless tool korlan-lap
and the default circuit of Le Castellet.")
include(CPack)
