/*
 * Runs the editor's main window: it starts the engine with the back-end the user picks, shows the
 * scene in a render panel and opens, reloads and closes scenes. The constructor builds the status
 * bar and tool bar, then the engine, stepping the splash screen along the way. The scene path is
 * kept in m_strScenePath: the file dialog sets it, and F5 loads it again. The frame owns the root
 * and shares the main scene, so both OnClose and the destructor drop the scene first, then release
 * the render window, then delete the root.
 */
#include "Planwright/MainFrame.h"

#include "Planwright/PlanwrightApp.h"
#include "Planwright/RenderPanel.h"

#include "GuiCommon/BitmapCache.h"
#include "GuiCommon/GeometriesListFrame.h"
#include "GuiCommon/MaterialsFrame.h"
#include "GuiCommon/SplashScreen.h"
#include "GuiCommon/StringConversion.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "trivetutils/File.h"
#include "trivetutils/ScopedLock.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/toolbar.h>

#include <exception>

namespace
{
#include "Planwright/xpm/open_scene.xpm"
#include "Planwright/xpm/geometries.xpm"
#include "Planwright/xpm/materials.xpm"
}

using Trivet3D::Logger;
using Trivet::String;

namespace Planwright
{
	wxBEGIN_EVENT_TABLE( MainFrame, wxFrame )
		EVT_SIZE( MainFrame::OnSize )
		EVT_MOVE( MainFrame::OnMove )
		EVT_CLOSE( MainFrame::OnClose )
		EVT_ENTER_WINDOW( MainFrame::OnEnterWindow )
		EVT_LEAVE_WINDOW( MainFrame::OnLeaveWindow )
		EVT_ERASE_BACKGROUND( MainFrame::OnEraseBackground )
		EVT_KEY_UP( MainFrame::OnKeyUp )
		EVT_MENU( eID_OPEN_SCENE, MainFrame::OnOpenScene )
		EVT_MENU( eID_GEOMETRIES, MainFrame::OnShowGeometries )
		EVT_MENU( eID_MATERIALS, MainFrame::OnShowMaterials )
	wxEND_EVENT_TABLE()

	MainFrame::MainFrame( wxWindow * p_pParent, wxString const & p_strTitle )
		: wxFrame( p_pParent, wxID_ANY, p_strTitle, wxDefaultPosition, wxSize( 800, 600 ), wxDEFAULT_FRAME_STYLE, wxT( "frame" ) )
		, m_pRenderPanel( nullptr )
		, m_pRoot( nullptr )
		, m_bEngineStarted( false )
		, m_bStartFailed( false )
		, m_bClosed( false )
	{
		_splashStep( "Initialisation des boutons", 0 );
		CreateStatusBar( 1, wxSTB_DEFAULT_STYLE, 0, wxT( "status_line" ) );
		_initialiseToolBar();
		_splashStep( "Initialisation de la vue", 1 );
		_initialiseEngine();

		// The splash screen goes whether or not the engine started, since _initialiseEngine
		// catches its own exceptions.
		if ( PlanwrightApp * l_pApp = PlanwrightApp::Get() )
		{
			l_pApp->DestroySplashScreen();
		}
	}

	MainFrame::~MainFrame()
	{
		// Closing deletes the root; a frame destroyed without closing must not leave it running.
		if ( !m_bClosed )
		{
			// The frame's share of the scene is given up while the root still lives.
			m_pMainScene.reset();

			if ( m_pRenderPanel )
			{
				m_pRenderPanel->ReleaseRenderWindow();
			}

			delete m_pRoot;
			m_pRoot = nullptr;
		}
	}

	void MainFrame::_splashStep( String const & p_strText, int p_iAdvance )
	{
		PlanwrightApp * l_pApp = PlanwrightApp::Get();

		// The application object or its splash screen may be absent; the step is then skipped.
		if ( l_pApp && l_pApp->GetSplashScreen() )
		{
			l_pApp->GetSplashScreen()->Step( p_strText, p_iAdvance );
		}
	}

	void MainFrame::_splashStep( int p_iAdvance )
	{
		PlanwrightApp * l_pApp = PlanwrightApp::Get();

		if ( l_pApp && l_pApp->GetSplashScreen() )
		{
			l_pApp->GetSplashScreen()->Step( p_iAdvance );
		}
	}

	void MainFrame::_initialiseToolBar()
	{
		wxToolBar * l_pToolBar = CreateToolBar( wxTB_HORIZONTAL | wxTB_FLAT, wxID_ANY, wxT( "toolbar" ) );
		l_pToolBar->SetBackgroundColour( *wxWHITE );
		l_pToolBar->SetToolBitmapSize( wxSize( 32, 32 ) );

		// Brings each icon to the 32 x 32 size set on the bar, whatever its own size, and moves
		// the splash screen one step per tool: three tools, three steps.
		auto l_addTool = [this, l_pToolBar]( int p_iId, unsigned int p_uiKey, char const * const * p_pXpm, char const * p_szShort, char const * p_szLong )
		{
			wxImage l_image = GuiCommon::GetBitmap( p_uiKey, p_pXpm )->ConvertToImage();
			wxBitmap l_bitmap( l_image.Scale( 32, 32, wxIMAGE_QUALITY_HIGH ) );
			l_pToolBar->AddTool( p_iId, wxEmptyString, l_bitmap, GuiCommon::ToWx( p_szShort ), wxITEM_NORMAL );
			l_pToolBar->SetToolLongHelp( p_iId, GuiCommon::ToWx( p_szLong ) );
			_splashStep( 1 );
		};

		l_addTool( eID_OPEN_SCENE, 10, open_scene_xpm, "Scène", "Ouvrir une nouvelle scène" );
		l_pToolBar->AddSeparator();
		l_addTool( eID_GEOMETRIES, 11, geometries_xpm, "Géométries", "Afficher les géométries" );
		l_addTool( eID_MATERIALS, 12, materials_xpm, "Matériaux", "Afficher les matériaux" );
		l_pToolBar->AddSeparator();
		// wxWidgets lays out and shows added tools only after Realize, so it has to follow the
		// last AddTool.
		l_pToolBar->Realize();
	}

	void MainFrame::_initialiseEngine()
	{
		Logger::LogMessage( "Initialising Trivet3D" );
		m_pRoot = new Trivet3D::Root( 25 );

		try
		{
			// Renderers are looked for in the folder of the executable, not in the working
			// directory, which depends on how the program was launched.
			String l_strFolder = GuiCommon::FromWx( wxFileName( wxStandardPaths::Get().GetExecutablePath() ).GetPath() );
			int l_iAnswer = wxMessageBox( GuiCommon::ToWx( "Sélectionnez le moteur de rendu :\nDirect3d9 (Oui)\nOpenGL (Non)" ), wxT( "Message" ), wxYES_NO | wxICON_NONE, this );
			bool l_bLoaded = false;

			// Yes tries Direct3D 9 alone. Any other answer tries OpenGL 3 and, if that does not
			// load, OpenGL 2.
			if ( l_iAnswer == wxYES )
			{
				l_bLoaded = m_pRoot->LoadRenderer( Trivet3D::RendererDriver::eDirect3D9, l_strFolder );
			}
			else
			{
				l_bLoaded = m_pRoot->LoadRenderer( Trivet3D::RendererDriver::eOpenGl3, l_strFolder );

				if ( !l_bLoaded )
				{
					l_bLoaded = m_pRoot->LoadRenderer( Trivet3D::RendererDriver::eOpenGl2, l_strFolder );
				}
			}

			// When no renderer loads, the window stays open with neither scene nor panel, and
			// m_bEngineStarted stays false, which LoadScene checks.
			if ( l_bLoaded )
			{
				// Through the engine's allocation hook (make_shared would bypass it).
				m_pMainScene.reset( new Trivet3D::Scene( m_pRoot->GetSceneManager(), "MainScene" ) );
				m_pRoot->GetSceneManager()->AddElement( m_pMainScene );
				Logger::LogMessage( "Trivet3D Initialised" );
				wxSize l_size = GetClientSize();
				// A frame's style means nothing to a panel: the panel takes keys and has no border.
				m_pRenderPanel = new RenderPanel( this, wxID_ANY, Trivet3D::Viewport::e3DView, m_pMainScene, wxPoint( 0, 0 ), l_size, Trivet3D::eLookFront, wxWANTS_CHARS | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE );
				m_pRenderPanel->Show();
				// Raised last, so an exception in any step above leaves it false.
				m_bEngineStarted = true;
			}
		}
		catch ( std::exception const & p_exc )
		{
			Logger::LogError( String( "MainFrame :: InitialiseEngine - " ) + p_exc.what(), false );
			m_bStartFailed = true;
		}
		catch ( ... )
		{
			Logger::LogError( String( "MainFrame :: InitialiseEngine - Unknown exception" ), false );
			m_bStartFailed = true;
		}

		// The handlers only note the failure; the window is closed here, after the try block.
		// Close runs OnClose, which deletes the root and sets m_bClosed, so the destructor does
		// not clean up a second time. Destroying a top-level window is deferred by wxWidgets, so
		// the constructor can still finish.
		if ( m_bStartFailed )
		{
			wxMessageBox( GuiCommon::ToWx( "Problème survenu lors de l'initialisation de Trivet3D" ), wxT( "Exception" ), wxOK | wxICON_ERROR | wxCENTRE, nullptr );
			Close( true );
		}
	}

	void MainFrame::LoadScene( String const & p_strPath )
	{
		if ( !m_bEngineStarted || !m_pMainScene || !m_pRoot )
		{
			Logger::LogWarning( "MainFrame :: LoadScene - No render engine: no scene can be opened" );
			return;
		}

		// A stored path wins; the argument counts only while none is stored. This is how F5
		// reloads the open scene without naming it.
		if ( m_strScenePath.empty() )
		{
			m_strScenePath = p_strPath;
		}

		if ( m_strScenePath.empty() )
		{
			return;
		}

		// The lock taken below lasts until the method returns, so it covers the parsing as well as
		// the clearing.
		Trivet3D::SceneManager * l_pSceneManager = m_pRoot->GetSceneManager();
		// The render thread draws what is cleared and rebuilt here: no frame runs meanwhile.
		Trivet::MultiThreading::ScopedLock l_lock( Trivet3D::Root::sm_mutex );
		m_pMainScene->ClearScene();
		Logger::LogMessage( "Scene cleared" );
		l_pSceneManager->GetMeshManager()->Clear();
		Logger::LogMessage( "Mesh manager cleared" );
		l_pSceneManager->GetMaterialManager()->Clear();
		Logger::LogMessage( "Material manager cleared" );
		Logger::LogMessage( m_strScenePath );
		// The materials sit beside the scene under the other extension: "maps/hall.tscn" gives
		// "maps/hall.tmtl".
		String l_strMaterials = m_strScenePath;
		l_strMaterials.Replace( "tscn", "tmtl" );
		bool l_bRead = false;

		// A materials file that throws on opening or reading leaves l_bRead false, the same as a
		// Read that reports failure.
		try
		{
			Trivet::Utils::File l_file( Trivet::Utils::Path( l_strMaterials ), Trivet::Utils::File::eRead, Trivet::Utils::File::ePlain );
			l_bRead = l_pSceneManager->GetMaterialManager()->Read( l_file );
		}
		catch ( std::exception const & p_exc )
		{
			Logger::LogMessage( String( "MainFrame :: LoadScene - " ) + p_exc.what() );
		}

		// The scene is parsed only once its materials are in. On failure the view stays empty,
		// because the former scene has already been cleared.
		if ( l_bRead )
		{
			Logger::LogMessage( "Materials read" );

			try
			{
				Trivet3D::SceneFileParser l_parser( l_pSceneManager );
				l_parser.ParseFile( m_strScenePath, std::shared_ptr< Trivet3D::SceneNode >() );
			}
			catch ( std::exception const & p_exc )
			{
				Logger::LogError( String( "MainFrame :: LoadScene - Can't read the scene: " ) + p_exc.what(), false );
			}
		}
		else
		{
			Logger::LogMessage( "Can't read materials" );
		}
	}

	void MainFrame::OnSize( wxSizeEvent & )
	{
		// Size events can arrive before the panel exists, and it never exists when no renderer was
		// loaded.
		if ( m_pRenderPanel )
		{
			m_pRenderPanel->SetSize( GetClientSize() );
			m_pRenderPanel->Move( 0, 0 );
		}
	}

	void MainFrame::OnMove( wxMoveEvent & )
	{
	}

	void MainFrame::OnClose( wxCloseEvent & )
	{
		// A second close event must not tear down again what the first one released.
		if ( m_bClosed )
		{
			return;
		}

		m_bClosed = true;
		Logger::LogMessage( "Closing Trivet3D" );
		Hide();
		m_pMainScene.reset();

		if ( m_pRoot )
		{
			// Rendering is ended before the render window is released and the root deleted, so
			// that no frame draws on them.
			m_pRoot->EndRendering();
		}

		if ( m_pRenderPanel )
		{
			m_pRenderPanel->UnFocus();
			// The engine's objects go before the windows: GL lives in a child of the panel's X window.
			m_pRenderPanel->ReleaseRenderWindow();
		}

		delete m_pRoot;
		m_pRoot = nullptr;
		Logger::LogMessage( "Trivet3D closed" );

		if ( m_pRenderPanel )
		{
			// The panel's window closes only after the root is gone, and the pointer is cleared so
			// that a late size event finds none.
			m_pRenderPanel->Close( true );
			m_pRenderPanel = nullptr;
		}

		// The geometry and material frames are children of this one, so they go here too. Destroy
		// then queues the frame itself for deletion.
		DestroyChildren();
		Destroy();
	}

	void MainFrame::OnEnterWindow( wxMouseEvent & )
	{
		// Takes the keyboard focus when the pointer enters, so that OnKeyUp receives F5.
		SetFocus();
	}

	void MainFrame::OnLeaveWindow( wxMouseEvent & )
	{
	}

	// Handled without Skip, so wxWidgets does not paint the background, which would flicker behind
	// the render panel.
	void MainFrame::OnEraseBackground( wxEraseEvent & )
	{
	}

	void MainFrame::OnKeyUp( wxKeyEvent & p_event )
	{
		// Acting on release reloads once per press; a held key repeats only its key-down events.
		if ( p_event.GetKeyCode() == WXK_F5 )
		{
			LoadScene();
		}
	}

	void MainFrame::OnOpenScene( wxCommandEvent & )
	{
		wxFileDialog l_dialog( this, GuiCommon::ToWx( "Ouvrir une scène" ), wxEmptyString, wxEmptyString, wxT( "Trivet3D scene files (*.tscn)|*.tscn" ), wxFD_OPEN, wxDefaultPosition, wxDefaultSize, wxT( "filedlg" ) );

		if ( l_dialog.ShowModal() == wxID_OK )
		{
			// Written to the member and not passed on, since LoadScene would ignore an argument
			// once a path is stored. Backslashes become slashes: "maps\hall.tscn" is kept as
			// "maps/hall.tscn".
			m_strScenePath = GuiCommon::FromWx( l_dialog.GetPath() );
			m_strScenePath.Replace( "\\", "/" );
			LoadScene();
		}
	}

	void MainFrame::OnShowGeometries( wxCommandEvent & )
	{
		// Without a back-end there is no main scene: the frame shows an empty tree.
		if ( m_pRoot )
		{
			( new GuiCommon::GeometriesListFrame( m_pRoot->GetSceneManager()->GetMaterialManager(), this, wxT( "Geometries list" ), m_pMainScene, wxDefaultPosition, wxSize( 200, 300 ) ) )->Show();
		}
	}

	void MainFrame::OnShowMaterials( wxCommandEvent & )
	{
		// The root is null once OnClose has deleted it. The new frame takes this one as parent,
		// which destroys it, so no pointer is kept.
		if ( m_pRoot )
		{
			( new GuiCommon::MaterialsFrame( m_pRoot->GetSceneManager()->GetMaterialManager(), this, wxT( "Materiaux" ), wxDefaultPosition, wxSize( 500, 500 ) ) )->Show();
		}
	}
}
