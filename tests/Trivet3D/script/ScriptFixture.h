#pragma once

#include "support/LogCapture.h"
#include "support/RecordingBackend.h"
#include "support/TempFolder.h"

#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Light.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "trivetutils/File.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Trivet
{
	namespace Math
	{
		//! Points and colours in the failure messages.
		template< typename T, uint32_t N >
		void PrintTo( Point< T, N > const & p_point, std::ostream * p_pStream )
		{
			*p_pStream << "(";

			for ( uint32_t i = 0; i < N; ++i )
			{
				*p_pStream << ( i ? ", " : "" ) << p_point[i];
			}

			*p_pStream << ")";
		}
	}
}

namespace TrivetTest
{
	//! A root with the recording back-end and its render system, a scene manager with its "MainScene", a
	//! temporary folder for the scripts and the engine's log captured.
	/*!
	The scene manager goes before the root, so every renderer is released before the back-end is unloaded.
	*/
	class ScriptFixture : public ::testing::Test
	{
	protected:
		ScriptFixture()
			: m_pManager( std::make_unique< Trivet3D::SceneManager >() )
		{
			m_recording.GetRenderSystem().Initialise();
			m_pMainScene = m_pManager->CreateScene( "MainScene" );
			m_log.Clear();
		}

		~ScriptFixture()override
		{
			m_pMainScene.reset();
			m_pManager.reset();
		}

		//! Writes the script into the temporary folder and parses it with a parser of its own.
		bool Parse( std::string const & p_strScript, std::string const & p_strName = "script.tscn", Trivet3D::SceneNodePtr p_pNode = Trivet3D::SceneNodePtr() )
		{
			Trivet3D::SceneFileParser l_parser( m_pManager.get() );
			return l_parser.ParseFile( Trivet::String( m_folder.Write( p_strName, p_strScript ) ), p_pNode );
		}

		//! The script's own reports: directive errors and warnings, unknown keywords and the parser's errors.
		std::vector< std::string > Reports()const
		{
			std::vector< std::string > l_arrayReturn;

			for ( std::string const & l_strLine : m_log.Messages() )
			{
				if ( l_strLine.rfind( "Error Line #", 0 ) == 0
					|| l_strLine.rfind( "Warning Line #", 0 ) == 0
					|| l_strLine.rfind( "***WARNING*** Parser not found", 0 ) == 0
					|| l_strLine.rfind( "***ERROR*** SceneFileParser", 0 ) == 0 )
				{
					l_arrayReturn.push_back( l_strLine );
				}
			}

			return l_arrayReturn;
		}

		//! Every log line, without time stamps, that starts with the prefix.
		std::vector< std::string > Messages( std::string const & p_strPrefix )const
		{
			std::vector< std::string > l_arrayReturn;

			for ( std::string const & l_strLine : m_log.Messages() )
			{
				if ( l_strLine.rfind( p_strPrefix, 0 ) == 0 )
				{
					l_arrayReturn.push_back( l_strLine );
				}
			}

			return l_arrayReturn;
		}

		Trivet3D::SceneNodePtr Node( std::string const & p_strName )const
		{
			return m_pMainScene->GetNode( p_strName );
		}

		Trivet3D::LightPtr FindLight( std::string const & p_strName )const
		{
			Trivet3D::Scene::LightPtrStrMap l_mapLights = m_pMainScene->GetLights();
			Trivet3D::Scene::LightPtrStrMap::iterator l_it = l_mapLights.find( p_strName );
			return l_it == l_mapLights.end() ? Trivet3D::LightPtr() : l_it->second;
		}

		Trivet3D::Scene::CameraPtr FindCamera( std::string const & p_strName )const
		{
			Trivet3D::Scene::CameraPtr l_pReturn;

			for ( auto l_it = m_pMainScene->GetCamerasIterator(); l_it != m_pMainScene->GetCamerasEnd(); ++l_it )
			{
				if ( static_cast< std::string const & >( l_it->first ) == p_strName )
				{
					l_pReturn = l_it->second;
				}
			}

			return l_pReturn;
		}

		//! Every node, light, camera and geometry of the main scene, and every object listed on its nodes,
		//! belongs to the main scene.
		void ExpectAllInMainScene()const
		{
			Trivet3D::Scene const * l_pMain = m_pMainScene.get();

			for ( auto l_it = l_pMain->GetNodesIterator(); l_it != l_pMain->GetNodesEnd(); ++l_it )
			{
				EXPECT_EQ( l_it->second->GetScene(), l_pMain ) << "node " << l_it->first;

				for ( auto const & l_object : l_it->second->GetAttachedObjects() )
				{
					EXPECT_EQ( l_object.second->GetScene(), l_pMain ) << "object " << l_object.first << " on " << l_it->first;
				}
			}

			for ( auto l_it = l_pMain->GetLightsIterator(); l_it != l_pMain->GetLightsEnd(); ++l_it )
			{
				EXPECT_EQ( l_it->second->GetScene(), l_pMain ) << "light " << l_it->first;
			}

			for ( auto l_it = l_pMain->GetGeometriesIterator(); l_it != l_pMain->GetGeometriesEnd(); ++l_it )
			{
				EXPECT_EQ( l_it->second->GetScene(), l_pMain ) << "geometry " << l_it->first;
			}

			for ( auto l_it = l_pMain->GetCamerasIterator(); l_it != l_pMain->GetCamerasEnd(); ++l_it )
			{
				EXPECT_EQ( l_it->second->GetScene(), l_pMain ) << "camera " << l_it->first;
			}
		}

	protected:
		RecordingRoot m_recording;
		LogCapture m_log;
		TempFolder m_folder;
		std::unique_ptr< Trivet3D::SceneManager > m_pManager;
		Trivet3D::ScenePtr m_pMainScene;
	};

	inline Trivet::Math::Point< float, 3 > P3( float p_fX, float p_fY, float p_fZ )
	{
		return Trivet::Math::Point< float, 3 >( p_fX, p_fY, p_fZ );
	}

	//! The text with every "\n" made "\r\n".
	inline std::string ToCrlf( std::string const & p_strText )
	{
		std::string l_strReturn;

		for ( char l_char : p_strText )
		{
			if ( l_char == '\n' )
			{
				l_strReturn += '\r';
			}

			l_strReturn += l_char;
		}

		return l_strReturn;
	}
}
