#include "Planwright/PlanwrightApp.h"

#include "Planwright/MainFrame.h"

#include "GuiCommon/NativeWindow.h"
#include "GuiCommon/SplashScreen.h"
#include "GuiCommon/StringConversion.h"

#include "Trivet3D/main/Logger.h"

#include <wx/display.h>
#include <wx/icon.h>
#include <wx/image.h>

namespace
{
#include "Planwright/xpm/icon.xpm"
}

namespace Planwright
{
	PlanwrightApp::PlanwrightApp()
		: m_pMainFrame( nullptr )
		, m_pSplashScreen( nullptr )
	{
	}

	PlanwrightApp * PlanwrightApp::Get()
	{
		return dynamic_cast< PlanwrightApp * >( wxApp::GetInstance() );
	}

	bool PlanwrightApp::OnInit()
	{
		// GTK installed its own X error handlers when wx started.
		GuiCommon::InstallXErrorHandlers();
		// The command line is read here: wx's own parser would refuse the scene argument.
		wxRect l_rcDisplay = wxDisplay( 0u ).GetGeometry();
		m_pSplashScreen = new GuiCommon::SplashScreen( "Planwright", "Planwright, éditeur de scènes de Trivet3D", wxPoint( ( l_rcDisplay.width - 512 ) / 2, ( l_rcDisplay.height - 384 ) / 2 ), 4 );
		Trivet3D::Logger::SetFileName( "Planwright.log", Trivet3D::Logger::eAll );
		wxInitAllImageHandlers();
		wxIcon l_icon( icon_xpm );
		m_pMainFrame = new MainFrame( nullptr, wxT( "Planwright" ) );

		if ( m_pMainFrame->HasStartFailed() )
		{
			// The frame closed itself: the root it failed to build is gone, and no scene is opened.
			m_pMainFrame = nullptr;
			return false;
		}

		m_pMainFrame->SetIcon( l_icon );
		m_pMainFrame->Show();
		SetTopWindow( m_pMainFrame );

		if ( argc > 1 )
		{
			m_pMainFrame->LoadScene( GuiCommon::FromWx( argv[1] ) );
		}

		return true;
	}

	void PlanwrightApp::DestroySplashScreen()
	{
		if ( m_pSplashScreen )
		{
			m_pSplashScreen->Destroy();
			m_pSplashScreen = nullptr;
		}
	}
}
