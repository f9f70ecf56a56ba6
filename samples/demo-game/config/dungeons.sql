-- Dungeon floors, found by two ids: the dungeon and the floor within it.
CREATE TABLE DupConfig (
    dupId INTEGER NOT NULL,
    floor INTEGER NOT NULL,
    name TEXT NOT NULL,
    monsters TEXT NOT NULL,
    PRIMARY KEY (dupId, floor)
);
INSERT INTO DupConfig VALUES
    (1, 1, '北桥·入口', 'wolf|wolf'),
    (1, 2, '北桥·桥头', 'wolf|bandit'),
    (2, 1, '雾林', 'spider');
