# Stops a Release build whose module binary holds a name of the file
# layer's fault-injection seam (its functions all start "NV_FalhaInjetada",
# "NV_ArmaFalhaArquivo", "NV_ContaChamadasArquivo").  Other configurations
# pass: they may carry the seam.
#   cmake -DCONFIG=<config> -DBINARIO=<file> -P sem_falhas_injetadas.cmake
if(NOT CONFIG STREQUAL "Release")
  return()
endif()
file(STRINGS "${BINARIO}" achados REGEX "NV_FalhaInjetada|NV_ArmaFalhaArquivo|NV_ContaChamadasArquivo")
if(achados)
  message(FATAL_ERROR "the fault-injection seam is in the release module ${BINARIO}")
endif()
message(STATUS "no fault-injection seam in ${BINARIO}")
