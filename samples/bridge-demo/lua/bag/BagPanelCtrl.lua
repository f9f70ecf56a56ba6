-- The controller of the bag panel: OnCreate runs on every show with the show's data.
BagPanelCtrl = BagPanelCtrl or { created = 0, used = 0 }

function BagPanelCtrl.OnCreate(args)
    BagPanelCtrl.created = BagPanelCtrl.created + 1
    BagPanelCtrl.argCount = #args
    BagPanelCtrl.lastData = args[1]
    BagPanel.title.text = 'Bag #' .. BagPanelCtrl.created
    -- Registered once: a second AddClick on the same object is ignored.
    BagPanel.lb:AddClick(BagPanel.useBtn, BagPanelCtrl.OnUse, {})
end

function BagPanelCtrl.OnUse(go)
    BagPanelCtrl.used = BagPanelCtrl.used + 1
    BagPanelCtrl.usedBy = go.name
    print('clicked ' .. go.name .. ' (' .. BagPanelCtrl.used .. ')')
end
