# SPDX-License-Identifier: MIT
"""Objects by name: creation, properties, methods, named and out arguments, other interfaces,
listing, equality and references."""
import datetime
import gc
import rlcompleter

import pytest

import zelvaneui
from zelvaneui import _native


def monday_rule():
    rule = zelvaneui.Dispatch("Zelvane.DayListCriterion")
    rule.ActiveStart = datetime.datetime(2024, 1, 1)
    day = zelvaneui.Dispatch("Zelvane.DaySpecification")
    day.Kind = 2  # weekdays
    day.Weekday[2] = True  # Monday
    for month in range(1, 13):
        day.Month[month] = True
    rule.DaySpecifications.Add(day)
    return rule


def test_objects_are_created_by_progid_and_by_clsid():
    by_name = zelvaneui.Dispatch("Zelvane.DayListCriterion")
    assert by_name.Description == "No days"
    by_clsid = zelvaneui.Dispatch("{3FAA0C7F-E6C6-409D-9637-C01003321D59}")
    by_clsid.DayInterval = 3
    assert "3 days" in by_clsid.Description
    assert "IDayIntervalCriterion" in repr(by_clsid)


def test_an_unknown_class_raises_with_the_runtime_description():
    with pytest.raises(zelvaneui.Error) as raised:
        zelvaneui.Dispatch("No.Such.Class")
    assert raised.value.hresult == zelvaneui.REGDB_E_CLASSNOTREG
    assert str(raised.value)
    with pytest.raises(zelvaneui.Error) as malformed:
        zelvaneui.Dispatch("{not-a-clsid}")
    assert malformed.value.hresult == zelvaneui.CO_E_CLASSSTRING


def test_properties_read_and_write_and_indexed_properties_take_indexes():
    day = zelvaneui.Dispatch("Zelvane.DaySpecification")
    day.Kind = 1
    day.DayOfMonth[15] = True
    day.Month[2] = True
    assert day.DayOfMonth[15] is True
    assert day.DayOfMonth(14) is False
    assert day.Kind == 1
    assert "15" in day.Description
    # Names are not case-sensitive, as in COM.
    assert day.kind == 1
    with pytest.raises(AttributeError):
        day.NoSuchMember
    with pytest.raises(AttributeError):
        day.Description = "read-only"
    with pytest.raises(TypeError):
        del day.Kind


def test_methods_take_positional_and_named_arguments_and_objects():
    rule = monday_rule()
    start = datetime.datetime(2023, 12, 31)
    by_position = rule.NextOccurrences(start, 3)
    assert by_position == (datetime.datetime(2024, 1, 1), datetime.datetime(2024, 1, 8),
                           datetime.datetime(2024, 1, 15))
    assert rule.NextOccurrences(count=3, after=start) == by_position
    assert rule.NextOccurrences(start, count=2) == by_position[:2]
    assert rule.NextOccurrence(after=datetime.datetime(2024, 1, 1)) == by_position[1]
    with pytest.raises(TypeError, match="unexpected keyword argument 'counts'"):
        rule.NextOccurrences(start, counts=2)
    with pytest.raises(TypeError, match="multiple values"):
        rule.NextOccurrences(start, after=start)
    with pytest.raises(TypeError, match="missing argument 2 \\('count'\\)"):
        rule.NextOccurrences(start)
    with pytest.raises(TypeError, match="takes 2 arguments"):
        rule.NextOccurrences(start, 1, 2)


def test_out_arguments_come_back_after_the_result(values):
    assert values.Divide(17, 5) == (3, 2)
    assert values.Divide(17, divisor=5) == (3, 2)
    assert values.Divide(dividend=-7, divisor=2, remainder=99) == (-3, -1)
    assert values.Swap(1, "two") == (None, "two", 1)
    assert values.Swap(b=[1, 2], a=None) == (None, (1, 2), None)


def test_other_interfaces_are_reached_by_name_or_iid():
    rule = monday_rule()
    occurrences = rule.QueryInterface("IOccurrences")
    assert "IOccurrences" in repr(occurrences)
    assert occurrences == rule
    assert occurrences.NextOccurrence(datetime.datetime(2024, 1, 2)) == datetime.datetime(2024, 1, 8)
    by_iid = rule.QueryInterface(zelvaneui.interface_id("IDayListCriterion"))
    assert by_iid.Description == "Every Monday"
    editor = zelvaneui.Dispatch("ZelvaneUI.CriterionEditor")
    options = editor.QueryInterface("ICriterionEditorOptions")
    assert "PreviewCount" in dir(options)
    with pytest.raises(zelvaneui.Error) as refused:
        rule.QueryInterface("ICriterionEditorOptions")
    assert refused.value.hresult == zelvaneui.E_NOINTERFACE
    assert "ICriterionEditorOptions" in str(refused.value)
    with pytest.raises(ValueError):
        rule.QueryInterface("INoSuchInterface")
    zelvaneui.register_interface("IMyOccurrences", zelvaneui.interface_id("IOccurrences"))
    assert rule.QueryInterface("IMyOccurrences") == rule


def test_dir_and_completion_list_the_members_of_the_dispatch_table():
    rule = zelvaneui.Dispatch("Zelvane.DayListCriterion")
    names = dir(rule)
    for member in ("Description", "DaySpecifications", "NextOccurrences", "ActiveStart", "Clone",
                   "QueryInterface"):
        assert member in names
    completer = rlcompleter.Completer({"rule": rule})
    found = []
    state = 0
    while (match := completer.complete("rule.Next", state)) is not None:
        found.append(match)
        state += 1
    assert "rule.NextOccurrence(" in found and "rule.NextOccurrences(" in found
    assert "after, count" in repr(rule.NextOccurrences)


def test_wrappers_of_one_object_are_equal_and_hash_alike():
    rule = monday_rule()
    days = rule.DaySpecifications
    first, second = days.Item(1), days.Item[1]
    assert first == second and hash(first) == hash(second)
    assert first != days
    assert rule.Clone() != rule
    assert {first: 1}[second] == 1


def test_references_return_to_their_start_when_the_wrappers_go():
    rule = monday_rule()
    gc.collect()
    start = _native._refcount(rule)
    keep = [rule.QueryInterface("IOccurrences"), rule.QueryInterface("IDispatch")]
    held = _native._refcount(rule)
    assert held > start
    values = zelvaneui.Dispatch("PyTest.Values")
    values.Value = [rule, rule, [rule]]
    values.Other = rule
    assert _native._refcount(rule) > held
    copies = values.Value
    del keep, copies
    values.Value = None
    values.Other = None
    gc.collect()
    assert _native._refcount(rule) == start
    # A method object holds its owner; so does a connection, until it ends.
    method = rule.NextOccurrences
    del method
    for _ in range(100):
        rule.Description
        rule.DaySpecifications.Count
    gc.collect()
    assert _native._refcount(rule) == start


def test_objects_without_type_information_are_reached_name_by_name(values):
    untyped = zelvaneui.Dispatch("PyTest.Untyped")
    assert "IDispatch" in repr(untyped)
    untyped.Number = 41
    assert untyped.Number == 41
    untyped.Value = [1, "x"]
    assert untyped.Value == (1, "x")
    assert untyped.Combine(1, "b", 2.0) == "1|b|2.000000"
    assert untyped.Combine(1, c=2.0, b="b") == "1|b|2.000000"
    assert "Number" in dir(untyped)
    with pytest.raises(AttributeError):
        untyped.NoSuchMember
    with pytest.raises(zelvaneui.Error, match="boom"):
        untyped.Fail("boom", zelvaneui.E_FAIL)


def test_a_servers_own_interfaces_are_found_by_the_names_its_class_gives(values):
    # IValues is no interface of the installed headers; the object's class information names it.
    assert values.QueryInterface("IValues") == values
    assert "IValues" not in repr(zelvaneui.Dispatch("Zelvane.DayListCriterion"))
