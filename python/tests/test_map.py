import pytest

import trovik


def sample_map() -> trovik.Map:
    """Every stored field set, names beyond ASCII and one unpaired surrogate among them."""
    m = trovik.Map()
    m.name = "Köln \U0001F687"
    m.nodes = [trovik.Node(10, 20, "Hauptbahnhof", 1), (30, 40, "\ud800 alone", 0), (50, 60, "", 0)]
    m.edges = [trovik.Edge(0, 1, 2.5, 1), (1, 2, 4.0, 0)]
    m.marks = [trovik.Mark(5, 6, 0xFF112233, "Dom")]
    width, height = 3, 2
    stride = 12  # 9 bytes of pixels, padded to a multiple of four
    rows = bytes(range(1, 10)) + bytes(3) + bytes(range(11, 20)) + bytes(3)
    m.set_picture(width, height, rows)
    m.key_edge = 1
    assert (m.width, m.height, m.picture.stride) == (width, height, stride)
    return m


def fields(m: trovik.Map):
    picture = m.picture and (m.picture.width, m.picture.height, bytes(m.picture.rows))
    return (m.name, m.width, m.height, m.key_edge, m.nodes, m.edges, m.marks, picture)


@pytest.mark.parametrize("packed", [True, False])
def test_a_map_round_trip_keeps_every_field(tmp_path, packed):
    original = sample_map()
    path = tmp_path / "sample.qmx"
    original.save(path)
    assert fields(trovik.Map.load(path)) == fields(original)
    assert fields(trovik.Map.from_array(original.to_array(packed=packed))) == fields(original)


def test_the_picture_is_a_read_only_buffer_without_a_copy():
    m = sample_map()
    picture = m.picture
    view = memoryview(picture)
    assert view.obj is picture and view.readonly and view.nbytes == 24
    assert picture.rows.tobytes() == view.tobytes()
    m.remove_picture()
    assert m.picture is None and view[0] == 1  # the view outlives the map's picture


def damaged(array: bytes, offset: int, value: bytes) -> bytes:
    return array[:offset] + value + array[offset + len(value):]


NODE_COUNT_AT = 9 + 256 + 4 + len("Köln \U0001F687".encode("utf-16-le"))


@pytest.mark.parametrize("damage, message", [
    (lambda a: a[:7], "payload length at offset 5: needs 4 bytes, 2 left"),
    (lambda a: damaged(a, 0, b"\x34\x04"), "magic 1076 at offset 0: a map array begins with 1077"),
    (lambda a: damaged(a, NODE_COUNT_AT, b"\xff\xff\xff\xff"), f"node count -1 at offset {NODE_COUNT_AT - 9}"),
    (lambda a: a[:-5], "picture rows"),
])
def test_a_damaged_map_file_is_refused_naming_field_and_offset(tmp_path, damage, message):
    path = tmp_path / "damaged.qmx"
    path.write_bytes(damage(sample_map().to_array(packed=False)))
    with pytest.raises(trovik.FormatError) as refused:
        trovik.Map.load(path)
    assert str(refused.value).startswith(f"{path}: damaged map file: ")
    assert message in str(refused.value)


def test_a_packed_array_with_a_damaged_container_is_refused(metro):
    array = bytearray(metro.to_array())
    array[17:21] = b"\xff\xff\xff\xff"
    with pytest.raises(trovik.FormatError, match="value count 4294967295 at offset 1"):
        trovik.Map.from_array(array)


@pytest.mark.parametrize("change, message", [
    (lambda m: setattr(m, "edges", [(0, 3, 1.0, 1)]), "edge 0 names node 3; the map has 3 nodes"),
    (lambda m: setattr(m, "key_edge", 2), "key edge 2; the map has 2 edges"),
    (lambda m: setattr(m, "edges", [(0, 70000, 1.0, 1)]), "edge 0 names node 70000"),
])
def test_a_map_that_would_not_read_back_is_not_saved(tmp_path, change, message):
    path = tmp_path / "kept.qmx"
    path.write_bytes(b"what was there")
    m = sample_map()
    change(m)
    with pytest.raises(trovik.Error, match=message):
        m.save(path)
    assert path.read_bytes() == b"what was there"


@pytest.mark.parametrize("assign, error", [
    (lambda m: setattr(m, "edges", [(0, 1, 1.0, 256)]), trovik.Error),
    (lambda m: setattr(m, "nodes", [(0, 1, b"bytes", 0)]), TypeError),
    (lambda m: setattr(m, "nodes", [(0, 1, "short")]), TypeError),
    (lambda m: m.set_picture(3, 2, bytes(23)), trovik.Error),
])
def test_elements_that_cannot_be_stored_are_refused(assign, error):
    m = sample_map()
    before = fields(m)
    with pytest.raises(error):
        assign(m)
    assert fields(m) == before


def test_stock_maps_by_name(metro):
    assert trovik.Map.stock_names() == ["Sample 1", "Sample 2", "Sample 3", "Metro"]
    assert fields(trovik.Map.stock("sample1")) == fields(trovik.Map.stock("Sample 1"))
    assert (metro.name, len(metro.nodes), metro.nodes[0].name) == ("Metro", 35, "Station 1")
    with pytest.raises(trovik.Error, match="unknown stock map"):
        trovik.Map.stock("Atlantis")


def test_a_missing_map_file_is_an_os_error(tmp_path):
    with pytest.raises(OSError, match="cannot"):
        trovik.Map.load(tmp_path / "none.qmx")
