-- The game's view of the configuration tables: it opens the database the release
-- installed and reads rows as plain tables through core.configs.ConfigAsset.
ConfigAsset = {}

local Tables = core.configs.ConfigAsset

function ConfigAsset.Init()
    local ok, err = pcall(Tables.OpenInstalled)
    if not ok then
        print('demo-game: no configuration tables: ' .. tostring(err))
        return
    end
    -- A table found by more than its column "id" names its id columns once.
    Tables.SetIds('DupConfig', { 'dupId', 'floor' })
    local item = Tables.GetById('ItemConfig', 1001)
    if item then
        print(string.format('demo-game: item %d is %s, %d gold', item.id, item.name, item.price))
    end
    local floor = Tables.GetById('DupConfig', 1, 2)
    if floor then
        print('demo-game: dungeon 1 floor 2 is ' .. floor.name)
    end
end

-- One row by its first id (or by two or three ids), or nil.
function ConfigAsset.Get(tableName, ...)
    return Tables.GetById(tableName, ...)
end

-- Every row of a table, as a list.
function ConfigAsset.All(tableName)
    return Tables.GetAll(tableName)
end
