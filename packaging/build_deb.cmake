# Builds the .deb into an emptied OUT directory, so that it holds exactly one package.
# cmake -DCPACK=<cpack> -DCONFIG=<CPackConfig.cmake> -DOUT=<dir> -P build_deb.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${OUT}
                COMMAND_ERROR_IS_FATAL ANY)
