/*
 * Lets tests create the GL render system base without a full back-end. Most of the factories it
 * overrides return null; the light factory alone returns an object, a renderer that counts its
 * Initialise calls and can run a test's own code inside them. The shader flags set here are
 * static, shared by the whole process, so the destructor puts the state back for the next test.
 */
#pragma once

#include "GlCommon/GlRenderSystem.h"

#include "Trivet3D/render_system/LightRenderer.h"

#include <functional>
#include <memory>

namespace TrivetTest
{
	//! A light renderer that runs a probe when the render system re-initialises it.
	class ProbeLightRenderer : public Trivet3D::LightRenderer
	{
	public:
		ProbeLightRenderer() : Trivet3D::LightRenderer( nullptr ) {}

		void Initialise()override
		{
			// Counted before the probe runs, so a probe called for the first time already reads 1.
			++m_uiInitialised;

			// Calling an empty std::function throws, so a test that only needs the count can leave
			// the probe unset.
			if ( m_probe )
			{
				m_probe();
			}
		}

		// Empty from here down, so applying a light through this renderer makes no GL call.
		void Enable()override {}
		void Disable()override {}
		void ApplyAmbient()override {}
		void ApplyDiffuse()override {}
		void ApplySpecular()override {}
		void ApplyPosition()override {}
		void ApplyOrientation()override {}
		void ApplyConstantAtt( float )override {}
		void ApplyLinearAtt( float )override {}
		void ApplyQuadraticAtt( float )override {}
		void ApplyExponent( float )override {}
		void ApplyCutOff( float )override {}

		unsigned int m_uiInitialised = 0;
		// Runs synchronously inside Initialise; whatever it captures by reference must outlive the
		// last such call.
		std::function< void() > m_probe;
	};

	//! The OpenGL render system base with the back-end factories a test needs; resets the engine's
	//! capability flags when it goes, so that tests run in one process stay apart.
	class TestGlRenderSystem : public Trivet3D::GlRenderSystem
	{
	public:
		TestGlRenderSystem() : Trivet3D::GlRenderSystem( nullptr ) {}

		~TestGlRenderSystem()override
		{
			_resetProcessState();
		}

		// Static, so a test can set the flags before it constructs a render system.
		static void ForceShaders( bool p_bValue ) { sm_forceShaders = p_bValue; }
		static void SetShaders( bool p_bValue ) { sm_useShaders = p_bValue; }

		// The protected factories, for the tests.
		using Trivet3D::GlRenderSystem::_createGlslVertexShader;
		using Trivet3D::GlRenderSystem::_createGlslFragmentShader;
		using Trivet3D::GlRenderSystem::_createGlslGeometryShader;
		using Trivet3D::GlRenderSystem::_createHlslVertexShader;
		using Trivet3D::GlRenderSystem::_createCgVertexShader;
		using Trivet3D::GlRenderSystem::_createCgFragmentShader;
		using Trivet3D::GlRenderSystem::_createCgGeometryShader;
		using Trivet3D::GlRenderSystem::_createCgShaderProgram;
		using Trivet3D::GlRenderSystem::_createHlslShaderProgram;
		using Trivet3D::GlRenderSystem::_create1BoolVertexAttribsBuffer;
		using Trivet3D::GlRenderSystem::_create2IntVertexAttribsBuffer;
		using Trivet3D::GlRenderSystem::_create3FloatVertexAttribsBuffer;
		using Trivet3D::GlRenderSystem::_create4UIntVertexAttribsBuffer;
		using Trivet3D::GlRenderSystem::_create4DoubleVertexAttribsBuffer;

	protected:
		// A null result here and below means that a test must stay off paths that would use the
		// created object.
		std::shared_ptr< Trivet3D::GlslShaderProgram > _createGlslShaderProgram( Trivet::String const &, Trivet::String const &, Trivet::String const & )override { return nullptr; }
		std::shared_ptr< Trivet3D::SubmeshRenderer > _createSubmeshRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::TextureEnvironmentRenderer > _createTexEnvRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::TextureRenderer > _createTextureRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::PassRenderer > _createPassRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::CameraRenderer > _createCameraRenderer()override { return nullptr; }
		// Makes a new renderer on each call, so each has its own count and probe; a test has to
		// cast the result back to ProbeLightRenderer to reach them.
		std::shared_ptr< Trivet3D::LightRenderer > _createLightRenderer()override { return std::make_shared< ProbeLightRenderer >(); }
		std::shared_ptr< Trivet3D::WindowRenderer > _createWindowRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::OverlayRenderer > _createOverlayRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::IndexBuffer > _createIndexBuffer()override { return nullptr; }
		std::shared_ptr< Trivet3D::VertexBuffer > _createVertexBuffer( Trivet3D::BufferElementDeclaration const *, uint32_t )override { return nullptr; }
		std::shared_ptr< Trivet3D::TextureBufferObject > _createTextureBuffer()override { return nullptr; }
	};
}
