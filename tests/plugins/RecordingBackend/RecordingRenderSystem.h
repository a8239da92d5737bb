#pragma once

#include "Trivet3D/render_system/RenderSystem.h"

namespace TrivetTest
{
	//! A render system that draws nothing and records every call the engine makes on it.
	/*!
	Its renderers, GPU buffers, shader objects and programs record their calls in the same log; the buffers
	keep their data in memory and register with the buffer manager. The log chooses the compile and link
	results, and whether the program factories give programs at all (by default they do not).
	Initialise sets the shader and multi-texturing flags. Light slots: a pool of eight.
	*/
	class RecordingRenderSystem : public Trivet3D::RenderSystem
	{
	public:
		explicit RecordingRenderSystem( Trivet3D::SceneManager * p_pSceneManager );
		~RecordingRenderSystem()override;

		void Initialise()override;
		void Delete()override;
		void RenderAmbientLight( Trivet::Math::Colour const & p_clColour )override;
		int LockLight()override;
		void UnlockLight( int p_iIndex )override;
		void DrawIndexedPrimitives( Trivet3D::ePRIMITIVE_TYPE p_eType, unsigned int p_uiMinIndex, unsigned int p_uiVertexCount, unsigned int p_uiStartIndex, unsigned int p_uiPrimitiveCount )override;
		void SetCurrentShaderProgram( Trivet3D::ShaderProgramBase * p_pProgram )override;

	protected:
		std::shared_ptr< Trivet3D::GlslShaderObject > _createGlslVertexShader()override;
		std::shared_ptr< Trivet3D::GlslShaderObject > _createGlslFragmentShader()override;
		std::shared_ptr< Trivet3D::GlslShaderObject > _createGlslGeometryShader()override;
		std::shared_ptr< Trivet3D::HlslShaderObject > _createHlslVertexShader()override;
		std::shared_ptr< Trivet3D::HlslShaderObject > _createHlslFragmentShader()override;
		std::shared_ptr< Trivet3D::HlslShaderObject > _createHlslGeometryShader()override;
		std::shared_ptr< Trivet3D::CgShaderObject > _createCgVertexShader()override;
		std::shared_ptr< Trivet3D::CgShaderObject > _createCgFragmentShader()override;
		std::shared_ptr< Trivet3D::CgShaderObject > _createCgGeometryShader()override;
		std::shared_ptr< Trivet3D::GlslShaderProgram > _createGlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )override;
		std::shared_ptr< Trivet3D::HlslShaderProgram > _createHlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )override;
		std::shared_ptr< Trivet3D::CgShaderProgram > _createCgShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )override;

		std::shared_ptr< Trivet3D::SubmeshRenderer > _createSubmeshRenderer()override;
		std::shared_ptr< Trivet3D::TextureEnvironmentRenderer > _createTexEnvRenderer()override;
		std::shared_ptr< Trivet3D::TextureRenderer > _createTextureRenderer()override;
		std::shared_ptr< Trivet3D::PassRenderer > _createPassRenderer()override;
		std::shared_ptr< Trivet3D::CameraRenderer > _createCameraRenderer()override;
		std::shared_ptr< Trivet3D::LightRenderer > _createLightRenderer()override;
		std::shared_ptr< Trivet3D::WindowRenderer > _createWindowRenderer()override;
		std::shared_ptr< Trivet3D::OverlayRenderer > _createOverlayRenderer()override;

		std::shared_ptr< Trivet3D::IndexBuffer > _createIndexBuffer()override;
		std::shared_ptr< Trivet3D::VertexBuffer > _createVertexBuffer( Trivet3D::BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )override;
		std::shared_ptr< Trivet3D::TextureBufferObject > _createTextureBuffer()override;

	private:
		bool m_arrayLightSlots[8];
	};
}
