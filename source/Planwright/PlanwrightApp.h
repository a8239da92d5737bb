#pragma once

#include <wx/app.h>

namespace GuiCommon
{
	class SplashScreen;
}

namespace Planwright
{
	class MainFrame;

	//! The editor's application: the splash screen, the log file and the main frame.
	class PlanwrightApp : public wxApp
	{
	public:
		PlanwrightApp();

		//! False, which ends the program, when the engine's start failed with an exception.
		bool OnInit() override;

		//! Destroys the splash screen (deferred) and forgets it.
		void DestroySplashScreen();

		MainFrame * GetMainFrame()const { return m_pMainFrame; }
		GuiCommon::SplashScreen * GetSplashScreen()const { return m_pSplashScreen; }

		//! The running editor's application, or null in a program that is not the editor.
		static PlanwrightApp * Get();

	private:
		MainFrame * m_pMainFrame;
		GuiCommon::SplashScreen * m_pSplashScreen;
	};
}
