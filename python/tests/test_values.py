# SPDX-License-Identifier: MIT
"""Values between Python and VARIANT, both ways, and the values that are refused."""
import datetime

import pytest

import zelvaneui

VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R8, VT_DATE, VT_BSTR, VT_DISPATCH, VT_BOOL, VT_I8 = (
    0, 1, 2, 3, 5, 7, 8, 9, 11, 20)
VT_VARIANT, VT_ARRAY = 12, 0x2000

ROUND_TRIPS = [
    # (value, VARTYPE it travels as, value it comes back as)
    (None, VT_EMPTY, None),
    (zelvaneui.Null, VT_NULL, zelvaneui.Null),
    (True, VT_BOOL, True),
    (False, VT_BOOL, False),
    (0, VT_I4, 0),
    (-2**31, VT_I4, -2**31),
    (2**31 - 1, VT_I4, 2**31 - 1),
    (2**31, VT_I8, 2**31),
    (-2**63, VT_I8, -2**63),
    (1.5, VT_R8, 1.5),
    (-0.0, VT_R8, -0.0),
    ("", VT_BSTR, ""),
    ("Grüße, 東京 \U0001F600", VT_BSTR, "Grüße, 東京 \U0001F600"),
    ("a\x00b", VT_BSTR, "a\x00b"),
    (datetime.datetime(2024, 2, 29, 13, 5, 7), VT_DATE, datetime.datetime(2024, 2, 29, 13, 5, 7)),
    (datetime.datetime(2024, 2, 29, 13, 5, 7, 250000), VT_DATE,
     datetime.datetime(2024, 2, 29, 13, 5, 7, 250000)),
    (datetime.date(1899, 12, 30), VT_DATE, datetime.datetime(1899, 12, 30)),
    (datetime.datetime(1899, 12, 29, 6, 0), VT_DATE, datetime.datetime(1899, 12, 29, 6, 0)),
    (datetime.datetime(100, 1, 1), VT_DATE, datetime.datetime(100, 1, 1)),
    (datetime.datetime(9999, 12, 31, 23, 59, 59), VT_DATE,
     datetime.datetime(9999, 12, 31, 23, 59, 59)),
    ([1, 2, 3], VT_ARRAY | VT_I4, (1, 2, 3)),
    (("a", "b"), VT_ARRAY | VT_BSTR, ("a", "b")),
    ([1.5, 2.5], VT_ARRAY | VT_R8, (1.5, 2.5)),
    ([True, False], VT_ARRAY | VT_BOOL, (True, False)),
    ([datetime.date(2024, 1, 1)], VT_ARRAY | VT_DATE, (datetime.datetime(2024, 1, 1),)),
    ([1, "two", None, 2.5, [3]], VT_ARRAY | VT_VARIANT, (1, "two", None, 2.5, (3,))),
    ([], VT_ARRAY | VT_VARIANT, ()),
]


@pytest.mark.parametrize("value,vartype,back", ROUND_TRIPS, ids=[repr(c[0])[:30] for c in ROUND_TRIPS])
def test_values_travel_both_ways(values, value, vartype, back):
    assert values.TypeOf(value) == vartype
    values.Value = value
    result = values.Value
    assert result == back
    assert type(result) is type(back)


def test_objects_travel_as_dispatch_and_come_back_as_the_same_object(values):
    other = zelvaneui.Dispatch("PyTest.Values")
    assert values.TypeOf(other) == VT_DISPATCH
    values.Other = other
    assert values.Other == other
    values.Value = [other, other]
    assert values.Value == (other, other)
    assert values.TypeOf([other]) == VT_ARRAY | VT_DISPATCH


def test_typed_members_take_and_give_their_types(values):
    values.Small = -32768
    assert values.Small == -32768
    values.Number = 2**31 - 1
    assert values.Number == 2**31 - 1
    values.Real = 3  # an int where a double is wanted
    assert values.Real == 3.0 and isinstance(values.Real, float)
    values.Flag = True
    assert values.Flag is True
    values.Text = "x"
    assert values.Text == "x"
    values.When = datetime.date(2030, 6, 1)
    assert values.When == datetime.datetime(2030, 6, 1)
    # The object converts what it can, as a C++ host's VariantChangeType would.
    values.Number = "42"
    assert values.Number == 42


REFUSALS = [
    # (member, value, exception, words of the message)
    ("Small", 32768, OverflowError, "16-bit"),
    ("Small", -32769, OverflowError, "16-bit"),
    ("Number", 2**31, OverflowError, "32-bit"),
    ("Value", 2**64, OverflowError, "64-bit"),
    ("Value", b"bytes", TypeError, "'bytes'"),
    ("Value", {"a": 1}, TypeError, "'dict'"),
    ("Value", object(), TypeError, "'object'"),
    ("Value", 1 + 2j, TypeError, "'complex'"),
    ("Value", datetime.datetime(2024, 1, 1, tzinfo=datetime.timezone.utc), TypeError, "time zone"),
    ("Value", datetime.datetime(99, 12, 31), OverflowError, "year 100"),
    ("Value", [1, b"x"], TypeError, "'bytes'"),
]


@pytest.mark.parametrize("member,value,error,words", REFUSALS,
                         ids=[f"{c[0]}-{type(c[1]).__name__}-{c[3]}" for c in REFUSALS])
def test_values_that_do_not_convert_are_refused_naming_the_member(values, member, value, error,
                                                                  words):
    values.Value = "kept"
    with pytest.raises(error) as raised:
        setattr(values, member, value)
    assert member in str(raised.value)
    assert words in str(raised.value)
    assert values.Value == "kept"


def test_refused_arguments_name_the_member_and_the_argument(values):
    with pytest.raises(TypeError, match=r"TypeOf: argument 1 \('value'\).*'bytes'"):
        values.TypeOf(b"x")
    with pytest.raises(OverflowError, match=r"Combine: argument 1 \('a'\).*16-bit"):
        values.Combine(40000, "b", 1.0)
    # The object's own refusal of a value it cannot take: an Error that is also a TypeError.
    with pytest.raises(zelvaneui.TypeMismatchError, match=r"Combine: argument 3 \('c'\)") as e:
        values.Combine(1, "b", "not a number")
    assert isinstance(e.value, TypeError) and isinstance(e.value, zelvaneui.Error)
    assert e.value.hresult == zelvaneui.DISP_E_TYPEMISMATCH


def test_null_is_distinct_from_none_and_false():
    assert zelvaneui.Null is not None
    assert not zelvaneui.Null
    assert repr(zelvaneui.Null) == "zelvaneui.Null"


def test_dates_before_the_epoch_keep_their_time_of_day(values):
    for moment in (datetime.datetime(1899, 12, 29, 18, 0), datetime.datetime(1800, 1, 1, 0, 0, 1),
                   datetime.datetime(1899, 12, 30, 23, 59, 59, 999000)):
        values.When = moment
        assert values.When == moment


def test_instant_parameters_take_datetimes_of_any_zone_as_utc():
    from zoneinfo import ZoneInfo

    rule = zelvaneui.Dispatch("Zelvane.DayIntervalCriterion")
    rule.DayInterval = 1
    rule.ActiveStart = datetime.datetime(2025, 3, 1)
    rule.TimeZone = "Europe/Berlin"
    berlin = datetime.datetime(2025, 3, 10, 12, 0, tzinfo=ZoneInfo("Europe/Berlin"))
    as_utc = datetime.datetime(2025, 3, 10, 11, 0)
    assert rule.NextInstant(berlin) == rule.NextInstant(as_utc)
    assert rule.NextInstants(afterUtc=berlin, count=2) == rule.NextInstants(as_utc, 2)
    assert rule.UtcOffsetAt(berlin) == 60
    # Wall-clock parameters keep refusing them.
    with pytest.raises(TypeError, match=r"NextOccurrences: argument 1 \('after'\).*time zone"):
        rule.NextOccurrences(berlin, 2)
