# shellcheck shell=bash
# The other Debian architectures Orvinta is cross-built for, and what each
# needs. Sourced; cross_architecture ARCH sets:
#   cross_triple         the GNU triple, which names the toolchain file
#                        cmake/<triple>.cmake and the multiarch folder
#   cross_qemu           the qemu-user program that runs its code here
#   cross_default_suite  the Debian release it is built for and tested on
cross_architectures="arm64 armhf riscv64"

# The variables are read by the scripts that source this file.
# shellcheck disable=SC2034
cross_architecture() {
  case $1 in
  arm64) cross_triple=aarch64-linux-gnu cross_qemu=qemu-aarch64-static cross_default_suite=bookworm ;;
  armhf) cross_triple=arm-linux-gnueabihf cross_qemu=qemu-arm-static cross_default_suite=bookworm ;;
  # riscv64 became an official architecture with Debian 13.
  riscv64) cross_triple=riscv64-linux-gnu cross_qemu=qemu-riscv64-static cross_default_suite=trixie ;;
  *)
    echo "$(basename "$0"): not an architecture Orvinta is cross-built for: $1" \
      "(one of: $cross_architectures)" >&2
    exit 2
    ;;
  esac
}
