"""The page-cache state every timed phase starts from, as the C++ benchmarks set it
(bench::settleTableFiles): each table file of a folder synced, evicted, then read once."""
import os

TABLE_EXTENSIONS = (".dbf", ".dbt", ".mdx")


def settle_file(path):
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fdatasync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        while os.read(fd, 4 << 20):
            pass
    finally:
        os.close(fd)


def settle_table(folder):
    """The table, memo and index files in folder, whatever the case of their names."""
    for name in sorted(os.listdir(folder)):
        if name.lower().endswith(TABLE_EXTENSIONS):
            settle_file(os.path.join(folder, name))
