-- Opens the bag panel from a script and clicks its use button the way a player would:
-- a press and a release at the button's screen position, taken by the event system on
-- the next frame.
local Util = core.gameutil.Util
Util.ShowUiPanel('bag/BagPanel', ShowDialogData({ 'from the demo' }))
print('opened ' .. BagPanel.gameObject.name .. ' with data: ' .. tostring(BagPanelCtrl.lastData))
platform.ui.EventSystem.current:Click(160, 120)
