#pragma once

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/String.h"

#include <memory>

namespace Trivet3D
{
	class Scene;

	//! Draws a scene without any render system: one ray per pixel of a 256 x 256 image, lit by the scene's
	//! lights, written as an uncompressed 24-bit TGA file.
	/*!
	Each pixel's ray starts at (x - 128, y - 128, -10000) and runs along +z. A hit is shaded with the
	direction from the hit submesh's bounding-sphere centre as its normal: a Lambert term per light that no
	geometry shadows, then up to ten reflections, the weight multiplied by the pass's shininess each time.
	Channels are clamped to 0..255. Hits on submeshes without a material or a pass end the pixel; lights on
	no node give no light. The file holds the 18-byte header, then the rows from y = 0 (the bottom row)
	up, each pixel as blue, green, red. One message "y : <row>" is logged per row.
	*/
	class RenderEngine : public MemoryTraced< RenderEngine >
	{
	public:
		RenderEngine( Trivet::String const & p_strFileName, std::shared_ptr< Scene > p_pScene );
		RenderEngine( RenderEngine const & p_other ) = default;
		RenderEngine & operator=( RenderEngine const & p_other ) = default;
		~RenderEngine();

		//! Writes the image, holding the scene's lock; false (nothing written or logged) when the file cannot
		//! be opened or there is no scene, and when a write fails.
		bool Draw();

		Trivet::String const & GetFileName()const { return m_strFileName; }
		std::shared_ptr< Scene > GetScene()const { return m_pScene; }

	private:
		std::shared_ptr< Scene > m_pScene;
		Trivet::String m_strFileName;
	};
}
