-- The demo's items: the first id is "id"; names are shown as they stand.
CREATE TABLE ItemConfig (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    price INTEGER NOT NULL,
    weight REAL NOT NULL,
    effects TEXT NOT NULL
);
INSERT INTO ItemConfig VALUES
    (1001, '青铜剑', 120, 2.5, '3|5'),
    (1002, '回春丹', 30, 0.1, '1'),
    (1003, '旅人斗篷', 80, 1.25, '2|4|6');
