-- The view table of the bag panel: its LuaBehaviour fills in the bound objects.
BagPanel = BagPanel or {}

function BagPanel.Awake(args)
    BagPanel.awakeCount = (BagPanel.awakeCount or 0) + 1
end
