"""Prints the folder, relative to an install prefix, where this interpreter finds packages:
the site or dist-packages folder on its own path under that prefix, or the standard one."""

import os
import sys
import sysconfig

prefix = os.path.abspath(sys.argv[1])
for entry in sys.path:
    if entry.endswith(("site-packages", "dist-packages")) and entry.startswith(prefix + os.sep):
        print(os.path.relpath(entry, prefix))
        break
else:
    print(os.path.relpath(sysconfig.get_path("platlib", "posix_prefix", {"platbase": prefix}),
                          prefix))
