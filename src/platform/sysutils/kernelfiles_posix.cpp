// SPDX-License-Identifier: MIT
#include "kernelfiles.h"

#include <algorithm>
#include <iterator>
#include <linux/magic.h>
#include <sys/vfs.h>

namespace {

// The kernel's file systems of files made up as they are read, by the magic numbers statfs
// gives. Two have no name in the system's headers.
constexpr unsigned long configFs = 0x62656570;
constexpr unsigned long fuseControlFs = 0x65735543;
constexpr unsigned long kernelFileSystems[] = {
    PROC_SUPER_MAGIC,      SYSFS_MAGIC,          DEBUGFS_MAGIC,
    TRACEFS_MAGIC,         SECURITYFS_MAGIC,     SELINUX_MAGIC,
    SMACK_MAGIC,           AAFS_MAGIC,           CGROUP_SUPER_MAGIC,
    CGROUP2_SUPER_MAGIC,   RDTGROUP_SUPER_MAGIC, BPF_FS_MAGIC,
    BINFMTFS_MAGIC,        NSFS_MAGIC,           OPENPROM_SUPER_MAGIC,
    USBDEVICE_SUPER_MAGIC, XENFS_SUPER_MAGIC,    configFs,
    fuseControlFs,
};

} // namespace

bool sizeMadeUpByKernel(int fd)
{
    struct statfs system;
    if (::fstatfs(fd, &system) != 0)
        return false;
    const auto type = static_cast<unsigned long>(system.f_type);
    return std::find(std::begin(kernelFileSystems), std::end(kernelFileSystems), type)
        != std::end(kernelFileSystems);
}
