#pragma once

#include "support/LogCapture.h"
#include "support/RecordingBackend.h"

#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"

#include "trivetutils/SquareMatrix.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace TrivetTest
{
	//! A root with the recording back-end and its render system initialised (so the software pipeline works),
	//! a scene manager and its scene "MainScene", the back-end's log and the engine's log emptied.
	/*!
	The scene manager goes before the root, so every renderer is released before the back-end is unloaded.
	*/
	class SceneFixture : public ::testing::Test
	{
	protected:
		SceneFixture()
			: m_pManager( std::make_unique< Trivet3D::SceneManager >() )
		{
			m_recording.GetRenderSystem().Initialise();
			m_pScene = m_pManager->CreateScene( "MainScene" );
			m_recording.Log().Clear();
			m_log.Clear();
		}

		~SceneFixture()override
		{
			m_pScene.reset();
			m_pManager.reset();
		}

		//! The back-end calls recorded since the last Clear that start with the prefix.
		std::vector< std::string > Calls( std::string const & p_strPrefix = std::string() )
		{
			std::vector< std::string > l_arrayReturn;

			for ( std::string const & l_strCall : m_recording.Log().Calls() )
			{
				if ( l_strCall.compare( 0, p_strPrefix.size(), p_strPrefix ) == 0 )
				{
					l_arrayReturn.push_back( l_strCall );
				}
			}

			return l_arrayReturn;
		}

		//! The engine's log lines, without time stamps, that start with the prefix.
		std::vector< std::string > Messages( std::string const & p_strPrefix = std::string() )const
		{
			std::vector< std::string > l_arrayReturn;

			for ( std::string const & l_strLine : m_log.Messages() )
			{
				if ( l_strLine.compare( 0, p_strPrefix.size(), p_strPrefix ) == 0 )
				{
					l_arrayReturn.push_back( l_strLine );
				}
			}

			return l_arrayReturn;
		}

	protected:
		RecordingRoot m_recording;
		std::unique_ptr< Trivet3D::SceneManager > m_pManager;
		Trivet3D::ScenePtr m_pScene;
		LogCapture m_log;
	};

	//! Replaces the pipeline's push, pop and matrix product with spies (never constructed: building a
	//! Pipeline pushes on every stack).
	/*!
	Every pop records the model-view matrix it is about to drop, so a tree walk shows each node's world
	matrix; the counters show whether a walk touched the stacks at all.
	*/
	class PipelineSpy : public Trivet3D::Pipeline
	{
	public:
		static void Install()
		{
			Pops().clear();
			Pushes() = 0;
			Mults() = 0;
			sm_pfnPushMatrix = &_spyPush;
			sm_pfnPopMatrix = &_spyPop;
			sm_pfnMultMatrixMtx = &_spyMult;
		}

		static void Remove()
		{
			sm_pfnPushMatrix = &Pipeline::_pushMatrix;
			sm_pfnPopMatrix = &Pipeline::_popMatrix;
			sm_pfnMultMatrixMtx = &Pipeline::_multMatrixMtx;
		}

		static std::vector< matrix_type > & Pops()
		{
			static std::vector< matrix_type > s_arrayPops;
			return s_arrayPops;
		}

		static int & Pushes()
		{
			static int s_iPushes = 0;
			return s_iPushes;
		}

		static int & Mults()
		{
			static int s_iMults = 0;
			return s_iMults;
		}

	private:
		static bool _spyPush()
		{
			++Pushes();
			return Pipeline::_pushMatrix();
		}

		static bool _spyPop()
		{
			Pops().push_back( Pipeline::GetMatrix( Pipeline::eModelView ) );
			return Pipeline::_popMatrix();
		}

		static bool _spyMult( matrix_type const & p_matrix )
		{
			++Mults();
			return Pipeline::_multMatrixMtx( p_matrix );
		}
	};

	//! Installs the spies for its lifetime.
	class PipelineSpyGuard
	{
	public:
		PipelineSpyGuard() { PipelineSpy::Install(); }
		~PipelineSpyGuard() { PipelineSpy::Remove(); }
		PipelineSpyGuard( PipelineSpyGuard const & ) = delete;
		PipelineSpyGuard & operator=( PipelineSpyGuard const & ) = delete;
	};

	//! Compares 16 floats of an engine matrix with a GLM matrix, float by float.
	inline ::testing::AssertionResult SameMatrix( Trivet::Math::SquareMatrix< float, 4 > const & p_matrix, glm::mat4 const & p_expected, float p_fTolerance = 1.0e-5f )
	{
		float const * l_pActual = p_matrix.const_ptr();
		float const * l_pExpected = glm::value_ptr( p_expected );

		for ( int i = 0; i < 16; ++i )
		{
			float l_fDiff = l_pActual[i] - l_pExpected[i];

			if ( l_fDiff > p_fTolerance || l_fDiff < -p_fTolerance )
			{
				::testing::AssertionResult l_result = ::testing::AssertionFailure();
				l_result << "float " << i << " is " << l_pActual[i] << ", expected " << l_pExpected[i] << "; actual:";

				for ( int j = 0; j < 16; ++j )
				{
					l_result << " " << l_pActual[j];
				}

				l_result << "; expected:";

				for ( int j = 0; j < 16; ++j )
				{
					l_result << " " << l_pExpected[j];
				}

				return l_result;
			}
		}

		return ::testing::AssertionSuccess();
	}
}
