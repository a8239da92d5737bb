#pragma once

#include "trivetutils/Path.h"
#include "trivetutils/String.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Trivet
{
	namespace Utils
	{
		class File;
	}

	namespace Resources
	{
		class ImageManager;
	}
}

namespace Trivet3D
{
	class CgFrameVariable;
	class Face;
	class CgShaderObject;
	class CgShaderProgram;
	class FrameVariable;
	class Geometry;
	class GlslShaderObject;
	class GlslShaderProgram;
	class HlslShaderObject;
	class HlslShaderProgram;
	class Light;
	class Material;
	class MaterialManager;
	class Mesh;
	class MeshManager;
	class Overlay;
	class Scene;
	class SceneManager;
	class SceneNode;
	class ShaderManager;
	class Submesh;
	class TextOverlay;
	class TextureUnit;

	//! The state a scene-script parse shares with every directive: the managers, the objects under
	//! construction, the current section, the line counter and the file.
	/*!
	Directives read and write the fields directly. Initialise resets the per-parse fields; the light type,
	viewport type, font height, text overlay, HLSL program and stage, and both section fields persist from
	block to block and from parse to parse.
	*/
	class SceneFileContext
	{
	public:
		//! The sections of the grammar; a value of eSECTION_COUNT or more belongs to a derived parser.
		typedef enum : uint32_t
		{
			eSECTION_ROOT = 0,
			eSECTION_CAMERA = 1,
			eSECTION_LIGHT = 2,
			eSECTION_NODE = 3,
			eSECTION_OBJECT = 4,
			eSECTION_FONT = 5,
			eSECTION_TEXT_OVERLAY = 6,
			eSECTION_MESH = 7,
			eSECTION_SUBMESH = 8,
			eSECTION_SMOOTHING_GROUP = 9,
			eSECTION_MATERIAL = 10,
			eSECTION_PASS = 11,
			eSECTION_TEXTURE_UNIT = 12,
			eSECTION_GL_SHADER = 13,
			eSECTION_GL_SHADER_PROGRAM = 14,
			eSECTION_GL_SHADER_VARIABLE = 15,
			eSECTION_HL_SHADER = 16,
			eSECTION_HL_SHADER_PROGRAM = 17,
			eSECTION_HL_SHADER_VARIABLE = 18,
			eSECTION_CG_SHADER = 19,
			eSECTION_CG_SHADER_PROGRAM = 20,
			eSECTION_CG_SHADER_VARIABLE = 21,
			eSECTION_COUNT = 22,
		} eSECTION;

		//! A normal or a tangent a script gave a face corner.
		struct CornerVector
		{
			std::shared_ptr< Face > m_pFace;
			uint32_t m_uiCorner;
			bool m_bTangent;
			std::array< float, 3 > m_values;
		};

	public:
		explicit SceneFileContext( SceneManager * p_pSceneManager );
		~SceneFileContext();
		SceneFileContext( SceneFileContext const & ) = delete;
		SceneFileContext & operator=( SceneFileContext const & ) = delete;

		//! Starts a parse under the node (may be empty): takes the managers again and resets the per-parse state.
		void Initialise( std::shared_ptr< SceneNode > p_pNode );
		//! Ends a parse: drops the temporary scene, the file and every object still under construction,
		//! so that nothing the parser holds points into the temporary scene.
		void Release();

		//! The temporary scene's node of that name ("RootNode" for its root node); empty without a scene.
		std::shared_ptr< SceneNode > GetNode( Trivet::String const & p_strName )const;
		//! A file named in the script, relative to the script's folder ("." when the script has none);
		//! an absolute name is kept as it is.
		Trivet::Utils::Path GetScriptRelativePath( Trivet::String const & p_strName )const;
		//! The name messages give the section: "light", "scene_node", "mesh"...; empty for the root.
		static char const * GetSectionName( uint32_t p_uiSection );

	public:
		MaterialManager * m_pMaterialManager;
		SceneManager * m_pSceneManager;
		MeshManager * m_pMeshManager;
		Trivet::Resources::ImageManager * m_pImageManager;
		//! No directive uses it.
		ShaderManager * m_pShaderManager;
		//! The temporary scene of the parse.
		std::shared_ptr< Scene > m_pScene;
		//! The node of a scene_node block, the parent node of a light or camera block.
		std::shared_ptr< SceneNode > m_pSceneNode;
		std::shared_ptr< Geometry > m_pGeometry;
		std::shared_ptr< Mesh > m_pMesh;
		//! The first submeshes of m_pMesh, read from a mesh file, whose normals the end of the mesh block keeps.
		uint32_t m_uiKeptSubmeshes;
		std::shared_ptr< Submesh > m_pSubmesh;
		//! The current smoothing group: its index in the submesh plus one; 0 for none.
		uint32_t m_uiSmoothingGroup;
		std::shared_ptr< Light > m_pLight;
		std::shared_ptr< Material > m_pMaterial;
		//! The current pass of m_pMaterial; -1 for none.
		int32_t m_iPass;
		std::shared_ptr< TextureUnit > m_pTextureUnit;
		std::shared_ptr< GlslShaderProgram > m_pGlslProgram;
		std::shared_ptr< GlslShaderObject > m_pGlslObject;
		//! The variable of a GLSL or HLSL variable block.
		std::shared_ptr< FrameVariable > m_pFrameVariable;
		std::shared_ptr< CgShaderProgram > m_pCgProgram;
		std::shared_ptr< CgShaderObject > m_pCgObject;
		std::shared_ptr< CgFrameVariable > m_pCgFrameVariable;
		std::shared_ptr< HlslShaderProgram > m_pHlslProgram;
		std::shared_ptr< HlslShaderObject > m_pHlslObject;
		//! Not owned; the overlay of the current text_overlay block.
		Overlay * m_pOverlay;
		std::shared_ptr< TextOverlay > m_pTextOverlay;
		//! Indices, in the current group, of the faces the last face directive added; -1 for none.
		int32_t m_iFace1;
		int32_t m_iFace2;
		//! The type the last light type directive chose: 0 directional, 1 point, 2 spot.
		int32_t m_eLightType;
		//! The viewport type of the current camera block: -1 none, 0 perspective, 1 orthographic.
		int32_t m_eViewportType;
		//! The name given to the current root block.
		Trivet::String m_strName;
		//! The name given to mesh, or the file given to a font.
		Trivet::String m_strName2;
		int32_t m_iFontHeight;
		//! The node given to the parse (may be empty).
		std::shared_ptr< SceneNode > m_pParentNode;
		//! Not owned; the file being parsed.
		Trivet::Utils::File * m_pFile;
		uint64_t m_ullLine;
		uint32_t m_eSection;
		//! The section a text overlay block returns to.
		uint32_t m_eOverlaySection;
		//! The corner normals and tangents of the current mesh block, given again once its normals are computed.
		std::vector< CornerVector > m_arrayCornerVectors;
	};

	typedef std::shared_ptr< SceneFileContext > SceneFileContextPtr;
}
