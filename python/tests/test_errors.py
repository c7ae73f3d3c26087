# SPDX-License-Identifier: MIT
"""Failed calls raise zelvaneui.Error with the HRESULT and the error info."""
import pytest

import zelvaneui


def test_a_failed_call_carries_the_error_info(values):
    with pytest.raises(zelvaneui.Error) as raised:
        values.Fail("The rule cannot be saved.", zelvaneui.E_ACCESSDENIED)
    error = raised.value
    assert str(error) == "The rule cannot be saved."
    assert error.description == "The rule cannot be saved."
    assert error.hresult == zelvaneui.E_ACCESSDENIED
    assert error.source == "PyTest.Values"
    assert error.helpfile == "values.chm"
    assert error.helpcontext == 42


def test_an_exception_thrown_inside_a_member_arrives_with_its_text(values):
    with pytest.raises(zelvaneui.Error, match="Cannot divide by zero.") as raised:
        values.Divide(1, 0)
    assert raised.value.helpcontext == 7


def test_the_engine_and_the_editor_give_their_own_descriptions():
    editor = zelvaneui.Dispatch("ZelvaneUI.CriterionEditor")
    options = editor.QueryInterface("ICriterionEditorOptions")
    with pytest.raises(zelvaneui.Error) as raised:
        options.PreviewCount = 100000
    assert raised.value.hresult == zelvaneui.E_INVALIDARG
    assert str(raised.value) == "The number of occurrences to preview must be 1 to 100."
    assert options.PreviewCount != 100000
    days = zelvaneui.Dispatch("Zelvane.DayListCriterion").DaySpecifications
    with pytest.raises(zelvaneui.Error) as index:
        days.Item(5)
    assert str(index.value) == "There is no day specification at this position."
    assert index.value.hresult == zelvaneui.DISP_E_BADINDEX
    calendar = zelvaneui.Dispatch("Zelvane.HolidayCalendar")
    with pytest.raises(zelvaneui.Error) as missing:
        calendar.LoadICalendar("/no/such/file.ics")
    assert str(missing.value) == 'The iCalendar file "/no/such/file.ics" cannot be read.'


def test_errors_are_one_class_whatever_their_origin(values):
    assert issubclass(zelvaneui.TypeMismatchError, zelvaneui.Error)
    assert issubclass(zelvaneui.TypeMismatchError, TypeError)
    assert issubclass(zelvaneui.OverflowError, zelvaneui.Error)
    with pytest.raises(zelvaneui.Error):
        zelvaneui.Dispatch("Nothing.Registered")
