-- The first start-up script of the bridge demo: open the bag panel and click it.
require('bag/Demo')
