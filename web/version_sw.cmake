# Writes DIR/sw.js from PLANTILLA with @VERSION@ set to a fingerprint of the
# files the page is made of: any change to one of them is a new version.
#   cmake -DDIR=build-web -DPLANTILLA=web/sw.js -P web/version_sw.cmake

set(_huellas "")
foreach(_f quimbala.html quimbala.js quimbala.wasm quimbala.data quimbala.webmanifest
    icono-192.png icono-512.png icono-mascara-192.png icono-mascara-512.png)
  if(NOT EXISTS "${DIR}/${_f}")
    message(FATAL_ERROR "Falta ${DIR}/${_f}")
  endif()
  file(SHA256 "${DIR}/${_f}" _h)
  string(APPEND _huellas "${_f} ${_h}\n")
endforeach()
file(READ "${PLANTILLA}" _plantilla)
string(APPEND _huellas "${_plantilla}")
string(SHA256 _version "${_huellas}")
string(SUBSTRING "${_version}" 0 16 VERSION)
configure_file("${PLANTILLA}" "${DIR}/sw.js" @ONLY)
