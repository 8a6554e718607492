cv_module(NAME debugprint)
