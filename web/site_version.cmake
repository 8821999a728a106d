# Writes the service worker (TEMPLATE to OUTPUT) with the site's files (FILES, all in SITE) and
# a version that changes whenever any of them does.
#
#     cmake -DSITE=... -DFILES=a;b -DTEMPLATE=... -DOUTPUT=... -P site_version.cmake
set(hashes "")
set(names "\"./\"")
foreach(file ${FILES})
  file(SHA256 ${file} hash)
  string(APPEND hashes "${hash}")
  get_filename_component(name ${file} NAME)
  string(APPEND names ", \"${name}\"")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 PIXMINT_SITE_VERSION)
set(PIXMINT_SITE_FILES "${names}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
