# The JDK, and the jar of the bridge class. The library needs only jni.h: the Java machine loads it, not the other way
# round, so nothing of the JDK is linked.

find_program(JAVAC javac HINTS ENV JAVA_HOME PATH_SUFFIXES bin REQUIRED)
file(REAL_PATH ${JAVAC} jdk)
cmake_path(GET jdk PARENT_PATH jdk)
cmake_path(GET jdk PARENT_PATH jdk)
find_path(JNI_INCLUDE jni.h HINTS ${jdk}/include REQUIRED)

# qorbel_add_jar(TARGET JAR SOURCE...)
function(qorbel_add_jar target jar)
    set(classes ${CMAKE_CURRENT_BINARY_DIR}/${target}.classes)
    cmake_path(GET jar PARENT_PATH folder)
    add_custom_command(
        OUTPUT ${jar}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${classes}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${classes} ${folder}
        COMMAND ${JAVAC} --release 11 -encoding UTF-8 -d ${classes} ${ARGN}
        COMMAND ${jdk}/bin/jar --create --file ${jar} -C ${classes} .
        DEPENDS ${ARGN})
    add_custom_target(${target} ALL DEPENDS ${jar})
endfunction()

set(bridge_class_source ${PROJECT_SOURCE_DIR}/java/korvan/qorbel/iqrbl/jni/JNItoQorbelBridge.java)
set(bridge_jar ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/qorbel/qorbel.jar)
qorbel_add_jar(bridge_class ${bridge_jar} ${bridge_class_source})
