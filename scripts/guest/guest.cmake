# The emulated 32-bit test machine as build outputs (preset "guest", binary
# folder build/guest): the image is made again when its package list, init
# script or image script change, the Wine prefix inside it when the image or
# the prefix's scripts change. Both are long (about 10 and 3 minutes), so the
# build tool's own up-to-date check decides, not the scripts.
set(here ${CMAKE_CURRENT_LIST_DIR})
set(guest ${CMAKE_BINARY_DIR})

add_custom_command(
  OUTPUT ${guest}/rootfs.img ${guest}/vmlinuz ${guest}/initrd.img
  COMMAND ${CMAKE_COMMAND} -E env GUEST_DIR=${guest} bash ${here}/image.sh
  DEPENDS ${here}/packages ${here}/init ${here}/image.sh ${here}/steps.sh ${here}/cache.sh
  COMMENT "guest: image (Debian's archive, mmdebstrap)"
  USES_TERMINAL VERBATIM)

# The prefix is written into rootfs.img; this file says when that happened.
add_custom_command(
  OUTPUT ${guest}/prefix.done
  COMMAND ${CMAKE_COMMAND} -E env GUEST_DIR=${guest} bash ${here}/prefix.sh
  COMMAND ${CMAKE_COMMAND} -E touch ${guest}/prefix.done
  DEPENDS ${guest}/rootfs.img ${here}/prefix.sh ${here}/guest_env.sh ${here}/run.sh ${here}/steps.sh ${here}/cache.sh
  COMMENT "guest: Wine prefix inside the image"
  USES_TERMINAL VERBATIM)

add_custom_target(guest-image DEPENDS ${guest}/rootfs.img)
add_custom_target(guest ALL DEPENDS ${guest}/prefix.done)
add_dependencies(guest guest-image)
