// The editing panels against the OpenGL 3 back-end drawing on its render thread: a colour chosen in the
// pass panel changes the picture, and the shader dialog's Apply builds the program on the render thread,
// whose picture then changes; a broken shader leaves the driver's log and a running engine.
#include "support/BackendEngine.h"
#include "support/LogCapture.h"
#include "support/WxTestApp.h"

#include "GuiCommon/MaterialPanel.h"
#include "GuiCommon/PassPanel.h"
#include "GuiCommon/ShaderDialog.h"
#include "GuiCommon/TextCtrl.h"
#include "GuiCommon/TextPanel.h"

#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/Pass.h"

#include <wx/frame.h>

#include <cstdlib>
#include <string>

namespace
{
	using TrivetTest::Describe;
	using TrivetTest::Rgb;

	char const * const Vertex = R"(#version 330 core
uniform mat4 ProjectionMatrix;
uniform mat4 ModelViewMatrix;
in vec3 vertex;

void main()
{
	gl_Position = ProjectionMatrix * ModelViewMatrix * vec4( vertex, 1.0 );
}
)";

	char const * const Blue = R"(#version 330 core
out vec4 out_FragColor;

void main()
{
	out_FragColor = vec4( 0.0, 0.0, 1.0, 1.0 );
}
)";

	char const * const Broken = R"(#version 330 core
out vec4 out_FragColor;

void main()
{
	out_FragColor = vec4( 0.0, 0.0, 1.0, 1.0 )
}
)";

	class EditorPanelsDrawing : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// GDK keeps off GLX: Mesa's driver then stays with the engine's connections, whose leaks the
			// suppressions name, instead of leaving with GDK's display at the end.
			setenv( "GDK_GL", "disable", 0 );
			ASSERT_TRUE( TrivetTest::StartWx() );
			m_pEngine = std::make_unique< TrivetTest::BackendEngine >( Trivet3D::RendererDriver::eOpenGl3 );
			ASSERT_TRUE( m_pEngine->IsLoaded() );
			// A cube facing the eye, lit head-on: its face shows the ambient and diffuse colours.
			ASSERT_TRUE( m_pEngine->Parse( "ambient_light 0.2 0.2 0.2 1\n"
				"material CubeMat\n{\n\tpass\n\t{\n\t\tambient 1 0 0 1\n\t\tdiffuse 1 0 0 1\n\t\temissive 0 0 0 1\n\t\tspecular 0 0 0 1\n\t}\n}\n"
				"scene_node CubeNode\n{\n}\n"
				"object Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\n"
				"scene_node LightNode\n{\n}\n"
				"light Lamp\n{\n\tparent LightNode\n\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n}\n" ) );
			m_pEngine->AddWindow();
			ASSERT_TRUE( m_pEngine->WaitFrames( 3 ) );
			m_pHost = new wxFrame( nullptr, wxID_ANY, wxT( "host" ), wxPoint( 300, 0 ), wxSize( 400, 500 ) );
			m_pPanel = new GuiCommon::MaterialPanel( Materials(), m_pHost, wxPoint( 0, 25 ), wxSize( 380, 470 ) );
			m_pPanel->SelectMaterial( "CubeMat" );
			ASSERT_TRUE( m_pPanel->GetPassPanel() );
			m_previousMessage = GuiCommon::ShaderDialog::GetMessageHook();
			GuiCommon::ShaderDialog::GetMessageHook() = [this]( wxString const & p_strText, wxString const & ) { m_arrayMessages.push_back( p_strText ); };
		}

		void TearDown() override
		{
			GuiCommon::ShaderDialog::GetMessageHook() = m_previousMessage;

			if ( m_pHost )
			{
				m_pHost->Destroy();
				TrivetTest::PumpWx( std::chrono::milliseconds( 50 ) );
			}

			m_pEngine.reset();
		}

		Trivet3D::MaterialManager * Materials() { return m_pEngine->GetRoot().GetSceneManager()->GetMaterialManager(); }
		Trivet3D::PassPtr Pass() { return Materials()->GetElementByName( "CubeMat" )->GetPass( 0 ); }
		Rgb Centre() { return m_pEngine->Pixel( 0, 32, 32 ); }

		std::unique_ptr< TrivetTest::BackendEngine > m_pEngine;
		wxFrame * m_pHost = nullptr;
		GuiCommon::MaterialPanel * m_pPanel = nullptr;
		std::vector< wxString > m_arrayMessages;
		GuiCommon::ShaderDialog::MessageHook m_previousMessage;
	};

	TEST_F( EditorPanelsDrawing, AColourChosenInThePassPanelChangesThePicture )
	{
		Rgb l_before = Centre();
		EXPECT_GT( l_before.r, 200 ) << Describe( l_before );
		EXPECT_LT( l_before.g, 30 ) << Describe( l_before );
		m_pPanel->GetPassPanel()->ApplyColour( GuiCommon::PassPanel::eID_AMBIENT, wxColour( 0, 255, 0 ) );
		m_pPanel->GetPassPanel()->ApplyColour( GuiCommon::PassPanel::eID_DIFFUSE, wxColour( 0, 255, 0 ) );
		ASSERT_TRUE( m_pEngine->WaitFrames( 3 ) );
		Rgb l_after = Centre();
		EXPECT_LT( l_after.r, 30 ) << Describe( l_after );
		EXPECT_GT( l_after.g, 200 ) << Describe( l_after );
	}

	TEST_F( EditorPanelsDrawing, ApplyBuildsTheProgramOnTheRenderThreadAndABrokenOneIsLogged )
	{
		TrivetTest::TempFolder const & l_folder = m_pEngine->GetFolder();
		std::string const l_strVertex = l_folder.Write( "flat.vert", Vertex );
		std::string const l_strFragment = l_folder.Write( "flat.frag", Blue );
		TrivetTest::LogCapture l_log;
		GuiCommon::ShaderDialog l_dialog( m_pHost, Materials()->GetShaderManager(), Pass() );
		ASSERT_TRUE( l_dialog.GetProgram() );
		l_dialog.LoadShaderFile( 0, wxString::FromUTF8( l_strVertex ) );
		l_dialog.LoadShaderFile( 1, wxString::FromUTF8( l_strFragment ) );
		ASSERT_TRUE( l_dialog.ApplyShader() );
		ASSERT_TRUE( m_pEngine->WaitFrames( 3 ) );
		Trivet3D::GlslShaderProgramPtr l_pProgram = l_dialog.GetProgram();
		EXPECT_TRUE( l_pProgram->IsLinked() );
		EXPECT_NE( std::string::npos, l_log.Text().find( "ShaderProgram :: LoadfromMemory - ***Program Linked successfully" ) );
		TrivetTest::PumpWx( std::chrono::milliseconds( 200 ) );
		EXPECT_TRUE( m_arrayMessages.empty() );
		Rgb l_blue = Centre();
		EXPECT_LT( l_blue.r, 30 ) << Describe( l_blue );
		EXPECT_GT( l_blue.b, 200 ) << Describe( l_blue );
		// The page edited into a broken shader: the driver's log is in the engine's, the engine goes on
		// drawing, and the dialog can still apply a mended source.
		l_dialog.GetTextPanel( 1 )->GetTextCtrl()->ChangeValue( wxString::FromUTF8( Broken ) );
		l_log.Clear();
		ASSERT_TRUE( l_dialog.ApplyShader() );
		ASSERT_TRUE( m_pEngine->WaitFrames( 3 ) );
		EXPECT_TRUE( l_pProgram->HasError() );
		std::string l_strLog = l_log.Text();
		EXPECT_NE( std::string::npos, l_strLog.find( "ShaderProgram :: LoadfromMemory - ***COMPILER ERROR" ) ) << l_strLog;
		EXPECT_NE( std::string::npos, l_strLog.find( "error" ) ) << l_strLog;
		// The dialog tells the user, once, where the driver's message is.
		TrivetTest::PumpWx( std::chrono::milliseconds( 400 ) );
		ASSERT_EQ( 1u, m_arrayMessages.size() );
		EXPECT_NE( wxNOT_FOUND, m_arrayMessages[0].Find( wxT( "Planwright.log" ) ) );
		l_dialog.GetTextPanel( 1 )->GetTextCtrl()->ChangeValue( wxString::FromUTF8( Blue ) );
		ASSERT_TRUE( l_dialog.ApplyShader() );
		ASSERT_TRUE( m_pEngine->WaitFrames( 3 ) );
		EXPECT_TRUE( l_pProgram->IsLinked() );
		l_blue = Centre();
		EXPECT_GT( l_blue.b, 200 ) << Describe( l_blue );
		// Cancel takes the program made here off the pass: the lit red face comes back.
		l_dialog.CancelShader();
		ASSERT_TRUE( m_pEngine->WaitFrames( 3 ) );
		Rgb l_red = Centre();
		EXPECT_GT( l_red.r, 200 ) << Describe( l_red );
		EXPECT_LT( l_red.b, 30 ) << Describe( l_red );
		TrivetTest::PumpWx( std::chrono::milliseconds( 200 ) );
		EXPECT_EQ( 1u, m_arrayMessages.size() );
	}
}
