"""The file of one FTP transfer behind a wrapper that watches its reads or writes: whatever the
wrapper does not define itself is the file's."""


class FileProxy:
    def __init__(self, file):
        self._file = file

    def __getattr__(self, name):
        return getattr(self._file, name)

    def __iter__(self):
        return iter(self._file)


def run_opening_through(handler, wrap, run):
    """Runs run() with the handler's file system opening each file as wrap(file). Mixins nest: the
    innermost takes away every opener put in its place, and the others find none left."""
    real_open = handler.fs.open
    handler.fs.open = lambda path, mode: wrap(real_open(path, mode))
    try:
        return run()
    finally:
        handler.fs.__dict__.pop("open", None)
