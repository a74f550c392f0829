import os
import pathlib
import sys

# The helpers beside the tests (quortest) import by name.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

# The tests compare pixels and inject input on the headless display, also on a desktop where
# DISPLAY would otherwise bring up real windows.
os.environ["QUORLET_DISPLAY"] = "headless"
