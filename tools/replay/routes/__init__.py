"""The route plans of the playthrough scripts: `common` holds the recorder
and the moves the plans share, every other module one level's plans."""

import importlib
import pkgutil


def load():
    """Imports every plan module, each registering its plans, and returns
    the plans by script name."""
    for info in pkgutil.iter_modules(__path__):
        importlib.import_module(f"{__name__}.{info.name}")
    from .common import PLANS
    return PLANS
