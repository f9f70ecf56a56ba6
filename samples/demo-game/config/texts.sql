-- Interface texts by a string key (the sample record BasicConfig reads id and val).
CREATE TABLE BasicConfig (
    id TEXT PRIMARY KEY,
    val TEXT NOT NULL
);
INSERT INTO BasicConfig VALUES
    ('bag.title', '行囊'),
    ('bag.empty', '行囊里空空如也'),
    ('shop.title', '杂货铺');
