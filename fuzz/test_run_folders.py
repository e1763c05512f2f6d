"""Every fuzz run works in a folder of its own under /dev/shm (or the temp folder), and the next
run removes what crashed or killed runs left there, never a live run's folder."""
import fcntl
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

REPLAY = os.environ["FUZZ_REPLAY"]
CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"


def runs_folder():
    base = pathlib.Path("/dev/shm") if pathlib.Path("/dev/shm").is_dir() else pathlib.Path(tempfile.gettempdir())
    return base / f"veltrano-fuzz-{os.getuid()}"


def dead_pid():
    p = subprocess.Popen(["true"])
    p.wait()
    return p.pid


class RunFoldersTest(unittest.TestCase):
    def replay(self):
        target = sorted(d.name for d in CORPUS.iterdir() if d.is_dir())[0]
        p = subprocess.Popen([REPLAY, target, str(CORPUS / target)], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        _, err = p.communicate(timeout=280)
        self.assertEqual(p.returncode, 0, err)
        return p.pid

    def test_a_run_removes_dead_runs_folders_and_its_own(self):
        root = runs_folder()
        self.replay()  # makes the runs' folder
        # A run that crashed: its process is gone, nobody holds its lock.
        dead = root / f"run-{dead_pid()}-crashed"
        (dead / "config").mkdir(parents=True)
        (dead / "config" / "Veltrano3.pref").write_bytes(b"x")
        # What a target saved under names from its input: bytes that are not UTF-8 go too.
        (dead / os.fsdecode(b"M\xfcll")).mkdir()
        (dead / os.fsdecode(b"M\xfcll") / os.fsdecode(b"userbouquet.caf\xe9.tv")).write_bytes(b"x")
        # A live run: this process, holding the lock as a run does.
        live = root / f"run-{os.getpid()}-live"
        live.mkdir()
        # One whose number was taken by a process in another namespace: its lock is held.
        held = root / f"run-{dead_pid()}-held"
        held.mkdir()
        fd = os.open(live, os.O_RDONLY)
        held_fd = os.open(held, os.O_RDONLY)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX)
            fcntl.flock(held_fd, fcntl.LOCK_EX)
            pid = self.replay()
            self.assertFalse(dead.exists())
            self.assertTrue(live.is_dir())
            self.assertTrue(held.is_dir())
            # The replay's own folder went with it.
            self.assertEqual([p.name for p in root.glob(f"run-{pid}-*")], [])
        finally:
            os.close(fd)
            os.close(held_fd)
            os.rmdir(live)
            os.rmdir(held)

    def test_the_runs_folder_is_private(self):
        self.replay()
        st = os.lstat(runs_folder())
        self.assertEqual(st.st_uid, os.getuid())
        self.assertEqual(st.st_mode & 0o077, 0)


if __name__ == "__main__":
    unittest.main()
