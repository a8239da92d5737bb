#pragma once

// The editor frames' tests: wx started once, a root with the recording back-end, and the sample scene
// (its materials and its geometries) read into the scene "MainScene" as the editor reads it.
#include "support/LogCapture.h"
#include "support/RecordingBackend.h"
#include "support/TempFolder.h"
#include "support/WxTestApp.h"

#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "trivetutils/File.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/window.h>

#include <memory>
#include <string>

namespace TrivetTest
{
	inline std::string SampleScenePath()
	{
		return SourceFolder() + "/samples/sample.tscn";
	}

	//! A failed wx assertion fails the test instead of opening a dialog nobody answers.
	inline void FailOnWxAssert( wxString const & p_strFile, int p_iLine, wxString const & p_strFunction, wxString const & p_strCondition, wxString const & p_strMessage )
	{
		ADD_FAILURE_AT( p_strFile.utf8_str().data(), p_iLine ) << "wx assertion " << p_strCondition.utf8_str().data() << " in " << p_strFunction.utf8_str().data() << ": " << p_strMessage.utf8_str().data();
	}

	class EditorTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_TRUE( StartWx() );
			wxSetAssertHandler( &FailOnWxAssert );

			if ( !wxImage::FindHandler( wxBITMAP_TYPE_PNG ) )
			{
				wxInitAllImageHandlers();
			}
			m_pRoot = std::make_unique< RecordingRoot >( 25 );
			m_pRoot->Log().SetShaderPrograms( true );
			m_pScene = SceneManager()->CreateScene( "MainScene" );
			m_pHost = new wxFrame( nullptr, wxID_ANY, wxT( "host" ), wxPoint( 0, 0 ), wxSize( 400, 300 ) );
		}

		void TearDown() override
		{
			if ( m_pHost )
			{
				m_pHost->Destroy();
				PumpWx( std::chrono::milliseconds( 50 ) );
			}

			m_pScene.reset();
			m_pRoot.reset();
		}

		Trivet3D::SceneManager * SceneManager() { return m_pRoot->GetRoot().GetSceneManager(); }
		Trivet3D::MaterialManager * Materials() { return SceneManager()->GetMaterialManager(); }

		//! The sample's materials, then its scene, as the editor's LoadScene reads them.
		void LoadSample()
		{
			std::string l_strScene = SampleScenePath();
			std::string l_strMaterials = l_strScene.substr( 0, l_strScene.size() - 4 ) + "tmtl";
			Trivet::Utils::File l_file( Trivet::Utils::Path( l_strMaterials ), Trivet::Utils::File::eRead, Trivet::Utils::File::ePlain );
			ASSERT_TRUE( Materials()->Read( l_file ) );
			Trivet3D::SceneFileParser l_parser( SceneManager() );
			l_parser.ParseFile( l_strScene, std::shared_ptr< Trivet3D::SceneNode >() );
		}

		//! Sends a command event of that type and id to the window, as its control would.
		static void Command( wxWindow * p_pWindow, wxEventType p_type, int p_iId, wxString const & p_strText = wxString(), int p_iInt = 0 )
		{
			wxCommandEvent l_event( p_type, p_iId );
			l_event.SetString( p_strText );
			l_event.SetInt( p_iInt );
			l_event.SetEventObject( p_pWindow );
			p_pWindow->GetEventHandler()->ProcessEvent( l_event );
		}

		std::unique_ptr< RecordingRoot > m_pRoot;
		Trivet3D::ScenePtr m_pScene;
		wxFrame * m_pHost = nullptr;
	};
}
