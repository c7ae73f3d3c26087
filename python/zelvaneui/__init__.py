# SPDX-License-Identifier: MIT
"""Python access to the ZelvaneUI components and the Zelvane scheduling engine.

Objects are created by ProgID or CLSID and used by late binding, as any COM automation client
does::

    import zelvaneui
    rule = zelvaneui.Dispatch("Zelvane.DayListCriterion")
    print(rule.Description)

Every registered server is reachable this way; see docs/python.md of the project.
"""

from ._native import (
    DISP_E_BADINDEX,
    DISP_E_BADPARAMCOUNT,
    DISP_E_EXCEPTION,
    DISP_E_MEMBERNOTFOUND,
    DISP_E_OVERFLOW,
    DISP_E_PARAMNOTFOUND,
    DISP_E_TYPEMISMATCH,
    E_ACCESSDENIED,
    E_FAIL,
    E_INVALIDARG,
    E_NOINTERFACE,
    E_NOTIMPL,
    E_OUTOFMEMORY,
    E_POINTER,
    REGDB_E_CLASSNOTREG,
    CO_E_CLASSSTRING,
    RPC_E_WRONG_THREAD,
    S_OK,
    Connection,
    Dispatch,
    Error,
    Method,
    Null,
    Object,
    OverflowError,
    TypeMismatchError,
    connect,
    interface_id,
    register_interface,
)

__all__ = [
    "Connection",
    "Dispatch",
    "Error",
    "Method",
    "Null",
    "Object",
    "OverflowError",
    "TypeMismatchError",
    "connect",
    "interface_id",
    "register_interface",
]
