# The local demo studio's build of the program: the same code, pointed at a server on this machine
# that serves examples/demo-studio/ (scripts/run.sh starts both).
set(CORVANTA_DEMO_STUDIO_URL "http://127.0.0.1:48080/?v=3" CACHE STRING "Address of the local demo studio")
corvanta_studio_address(corvanta_address_demo "${CORVANTA_DEMO_STUDIO_URL}")
add_executable(corvanta-studio-demo app/main.cpp $<TARGET_OBJECTS:corvanta_address_demo>)
target_link_libraries(corvanta-studio-demo PRIVATE corvanta_core corvanta_gtk)
