"""The file of one FTP transfer behind a wrapper that watches its reads or writes: whatever the
wrapper does not define itself is the file's."""


class FileProxy:
    def __init__(self, file):
        self._file = file

    def __getattr__(self, name):
        return getattr(self._file, name)

    def __iter__(self):
        return iter(self._file)
