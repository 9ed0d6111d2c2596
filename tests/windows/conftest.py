"""Fixtures for the Windows program's tests under Wine (see wine_desktop.py)."""

import pytest

from wine_desktop import Desktop, Program


@pytest.fixture(scope="module")
def desktop():
    started = Desktop()
    yield started
    started.close()


@pytest.fixture
def program(desktop, tmp_path):
    started = Program(desktop, tmp_path / "program.log")
    yield started
    started.stop()
