import pathlib
import sys

# The helpers beside the tests (quortest) import by name.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
