-- The game's models; Init runs once the start-up scripts have run, so it opens the first
-- screen with the greeting of the release the update installed.
Models = {}

function Models.Init()
    local Util = core.gameutil.Util
    local greeting = Util.LoadTxt('texts/config', 'greeting', nil) or ''
    Util.ShowUiPanel('hello/HelloPanel', ShowDialogData({ (greeting:gsub('%s+$', '')) }))
end
