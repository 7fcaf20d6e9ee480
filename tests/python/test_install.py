"""Installing: cmake --install puts the package where Debian's python3 finds it, and the
Debian package ships it."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

BINARY = os.environ.get("KESTOR_BINARY_DIR")
CMAKE = os.environ.get("KESTOR_CMAKE", "cmake")
SOURCE = Path(__file__).resolve().parents[2]
PACKAGE_DIR = "lib/python3.%d/dist-packages" % sys.version_info.minor
FILES = ["__init__.py", "__init__.pyi", "_frames.py", "py.typed"]

pytestmark = pytest.mark.skipif(not BINARY, reason="needs the build tree (run through CTest)")


def debian_python_path():
    out = subprocess.run(["/usr/bin/python3", "-c", "import sys; print('\\n'.join(sys.path))"],
                         capture_output=True, text=True, check=True).stdout
    return out.split("\n")


def test_install_puts_the_package_on_debian_pythons_path(tmp_path):
    subprocess.run([CMAKE, "--install", BINARY, "--prefix", str(tmp_path)], capture_output=True, check=True)
    package = tmp_path / PACKAGE_DIR / "kestor"
    for f in FILES:
        assert (package / f).is_file(), f
    assert len(list(package.glob("_kestor*.so"))) == 1
    for prefix in ("/usr", "/usr/local"):
        assert prefix + "/" + PACKAGE_DIR in debian_python_path()
    # The installed package works on its own.
    run = subprocess.run(["/usr/bin/python3", "-c",
                          "import kestor, sys; m = kestor.Model.load(sys.argv[1]); print(len(m.calculate(end=10).t))",
                          str(SOURCE / "examples" / "series_parallel.xml")],
                         env={"PYTHONPATH": str(tmp_path / PACKAGE_DIR), "PATH": os.environ.get("PATH", "")},
                         capture_output=True, text=True, cwd=str(tmp_path))
    assert (run.returncode, run.stdout) == (0, "10\n"), run.stderr


def test_the_debian_package_ships_the_module(tmp_path):
    build = subprocess.run(["bash", str(SOURCE / "scripts" / "build-deb.sh"), "--no-build", BINARY, str(tmp_path)],
                           capture_output=True, text=True, cwd=str(SOURCE))
    assert build.returncode == 0, build.stderr
    deb = next(tmp_path.glob("kestor_*.deb"))
    listing = subprocess.run(["dpkg-deb", "--contents", str(deb)], capture_output=True, text=True, check=True).stdout
    for f in FILES:
        assert " ./usr/%s/kestor/%s\n" % (PACKAGE_DIR, f) in listing, f
    assert "./usr/%s/kestor/_kestor" % PACKAGE_DIR in listing
    recommends = subprocess.run(["dpkg-deb", "--field", str(deb), "Recommends"], capture_output=True, text=True,
                                check=True).stdout
    assert "python3-numpy" in recommends
