import os
import re
import subprocess
import sys

import trovik


def test_the_readme_example_prints_what_the_readme_says(tmp_path):
    readme = open(os.environ["TROVIK_README"], encoding="utf-8").read()
    section = readme[readme.index("## Python module"):]
    example, printed = re.search(r"```python\n(.*?)```\s*prints\s*```text\n(.*?)```", section, re.S).groups()
    package_folder = os.path.dirname(os.path.dirname(trovik.__file__))
    env = dict(os.environ, PYTHONPATH=package_folder)
    run = subprocess.run([sys.executable, "-c", example], cwd=tmp_path, env=env,
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert run.stdout == printed
