"""Paths of the built program and README, from the environment ctest gives (see CMakeLists.txt)."""
import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def swiftgen():
    """Runs the built swiftgen with its arguments in a directory; returns the finished process."""
    program = os.environ["SWIFTGEN"]

    def run(args, cwd):
        return subprocess.run([program, *args], cwd=cwd, capture_output=True, text=True)

    return run


@pytest.fixture(scope="session")
def readme_path():
    return os.environ["SWIFT_README"]


@pytest.fixture
def in_dir(tmp_path, monkeypatch):
    """The test runs in a directory of its own, so relative file names land there."""
    monkeypatch.chdir(tmp_path)
    return tmp_path
